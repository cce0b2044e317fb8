/*
 * Builds the three-tab settings dialog (company, decimal places, system options) and saves only
 * the tab that is showing. A tab's widgets are filled by loadTab whenever that tab becomes
 * current; the company tab is also filled once during construction. Save reads the current tab
 * into CompanyInfo, DecimalSettings or SystemOptions and stores it. On an Info outcome it pushes
 * the new values into the globals and the Database session through the Apply functions, then
 * closes. Any other outcome is shown and the window stays open, and a Warning also moves focus to
 * the widget it names.
 */
#include "admin/Unit_SysSet.h"

#include "admin/SystemSettings.h"
#include "data/Database.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A combo box that refreshes its list each time it drops down.
class RefreshingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Optional hook run just before the list drops down.
    std::function<void()> beforePopup;
    void showPopup() override {
        // Runs first, so the entries it refreshes are the ones the popup shows.
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

// Limits fit the printed bill heads and the main window's caption.
QLineEdit* companyEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QComboBox* placesBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);  // not editable: only the five counts
    c->setObjectName(QLatin1String(name));
    // Index equals the number of places, from "0" at index 0 to "4" at index 4. loadDecimals and
    // Save rely on this and use the index directly as the count.
    for (int i = 0; i <= 4; ++i) c->addItem(QString::number(i));
    c->setMinimumWidth(90);
    return c;
}

}  // namespace

// A static, replaceable function. ChooseDir goes through it instead of calling the folder dialog
// itself.
TfrmSysSet::FolderChooser TfrmSysSet::chooseFolder = [](QWidget* parent, const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent, title, dir);
};

// Returns a one-entry list. loadOptions and fillInputMethods start from this list and add the
// stored and current names that are missing from it.
QStringList TfrmSysSet::InstalledInputMethods() { return {QString()}; }

TfrmSysSet::TfrmSysSet(const Database& db, QWidget* parent) : TfrmBase(parent), m_db(db) {
    setObjectName(QStringLiteral("frmSysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);

    MainPage = new QTabWidget(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    // loadTab and Save identify the tab by comparing its index with TabCompany, TabDecimals and
    // TabOptions. Moving a tab here changes which loader and saver it gets.
    MainPage->addTab(makeCompanyTab(), QStringLiteral("企业信息设置"));
    MainPage->addTab(makeDecimalsTab(), QStringLiteral("小数点设置"));
    MainPage->addTab(makeOptionsTab(), QStringLiteral("系统参数"));

    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存(&S)"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    for (QPushButton* b : {btnSave, btnClose}) {
        // With no auto-default button, Return in a text box does not save or close the dialog.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto* root = new QVBoxLayout(this);
    root->addWidget(MainPage);
    root->addLayout(ButtonRow({btnSave, btnClose}));

    connect(btnSave, &QPushButton::clicked, this, &TfrmSysSet::Save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The index is set before the currentChanged connection exists, so setting it triggers no
    // load. The company load is then called directly, and a failure there escapes the constructor
    // instead of becoming a box.
    MainPage->setCurrentIndex(TabCompany);
    loadTab(TabCompany);  // may throw: the window cannot open without its company
    // Every later switch reloads that tab from storage, replacing whatever was typed there before.
    // A database error is shown, and the tab keeps whatever it held.
    connect(MainPage, &QTabWidget::currentChanged, this, [this](int index) {
        try {
            loadTab(index);
        } catch (const DbError& e) {
            ErrorBox(e.message());
        }
    });
}

void TfrmSysSet::Execute(const Database& db, QWidget* parent) {
    // The unique_ptr owns the dialog, which is destroyed when Execute returns.
    std::unique_ptr<TfrmSysSet> dlg;
    try {
        // Building can throw because of the company load. A std::exception ends with 打开窗体失败 and no
        // window.
        dlg = std::make_unique<TfrmSysSet>(db, parent);
    } catch (const std::exception&) {
        ErrorBox(QStringLiteral("打开窗体失败。"));
        return;
    }
    dlg->exec();
}

QWidget* TfrmSysSet::makeCompanyTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCompany"));
    edtCompanyName = companyEdit(page, "edtCompanyName", 60);
    edtCompanyAddr = companyEdit(page, "edtCompanyAddr", 100);
    edtCompanyMan = companyEdit(page, "edtCompanyMan", 30);
    edtCompanyPhone = companyEdit(page, "edtCompanyPhone", 40);
    edtCompanyFax = companyEdit(page, "edtCompanyFax", 40);
    edtCompanyEMail = companyEdit(page, "edtCompanyEMail", 80);
    edtCompanyYB = companyEdit(page, "edtCompanyYB", 10);
    edtCompanyUrl = companyEdit(page, "edtCompanyUrl", 100);
    edtCompanyNote = companyEdit(page, "edtCompanyNote", 200);

    // Name, address, web site and description take the whole width; the short
    // ones go two to a row.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    int row = 0;
    // Caption in column 0, with the box spanning columns 1 to 4.
    auto wide = [&](const QString& caption, QLineEdit* e) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(e, row, 1, 1, 4);
        ++row;
    };
    // Two caption/box pairs in columns 0–1 and 3–4. Column 2 is left empty as the gap between
    // them.
    auto pair = [&](const QString& c1, QLineEdit* e1, const QString& c2, QLineEdit* e2) {
        grid->addWidget(new QLabel(c1, page), row, 0);
        grid->addWidget(e1, row, 1);
        grid->addWidget(new QLabel(c2, page), row, 3);
        grid->addWidget(e2, row, 4);
        ++row;
    };
    wide(QStringLiteral("企业名称"), edtCompanyName);
    wide(QStringLiteral("联系地址"), edtCompanyAddr);
    pair(QStringLiteral("联系人"), edtCompanyMan, QStringLiteral("联系电话"), edtCompanyPhone);
    pair(QStringLiteral("传真"), edtCompanyFax, QStringLiteral("电子邮箱"), edtCompanyEMail);
    pair(QStringLiteral("邮政编码"), edtCompanyYB, QStringLiteral("企业网址"), edtCompanyUrl);
    wide(QStringLiteral("企业描述"), edtCompanyNote);
    // The 16-pixel gap column stays fixed, while columns 1 and 4 share the spare width.
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // The row after the last field takes the spare height, keeping the fields at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmSysSet::makeDecimalsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDecimals"));
    cbbPrice = placesBox(page, "cbbPrice");
    cbbCount = placesBox(page, "cbbCount");
    cbbMoney = placesBox(page, "cbbMoney");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    grid->addWidget(new QLabel(QStringLiteral("单价小数位数 "), page), 0, 0);
    grid->addWidget(cbbPrice, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("数量小数位数 "), page), 1, 0);
    grid->addWidget(cbbCount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("金额小数位数 "), page), 2, 0);
    grid->addWidget(cbbMoney, 2, 1);
    grid->setColumnStretch(2, 1);

    auto* note = new QLabel(QStringLiteral("提示：建议在系统正式开帐前设置好小数位数，使用过程中设置小数点\n"
                                           "位数会影响已录入单据的小数点位数。"),
                            page);
    note->setObjectName(QStringLiteral("lbDecimalsNote"));
    note->setStyleSheet(QStringLiteral("color: #C00000"));

    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(40, 30, 24, 24);
    box->addLayout(grid);
    box->addSpacing(24);
    box->addWidget(note);
    box->addStretch();
    return page;
}

QWidget* TfrmSysSet::makeOptionsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOptions"));
    chkOutIfTip = checkBox(page, "chkOutIfTip", QStringLiteral("退出系统时不显示提示信息框"));
    chkIfZeroStock = checkBox(page, "chkIfZeroStock", QStringLiteral("不允许负库存"));
    chkNoOutStock = checkBox(page, "chkNoOutStock", QStringLiteral("当出库数量大于库存数量时给出信息提示"));
    chkStartWarning = checkBox(page, "chkStartWarning", QStringLiteral("启动商品库存上下限警报"));
    chkIfLogin = checkBox(page, "chkIfLogin", QStringLiteral("记住上次登陆的用户名"));
    chkShowZero = checkBox(page, "chkShowZero", QStringLiteral("不显示库存数量为0的记录"));
    chkSysTip = checkBox(page, "chkSysTip", QStringLiteral("显示系统提醒信息"));
    chkSameRec = checkBox(page, "chkSameRec", QStringLiteral("单据表格中允许选择相同的商品"));
    chkShowBlue = checkBox(page, "chkShowBlue", QStringLiteral("当库存数量大于库存上限时以蓝色字体显示"));
    chkShowGreen = checkBox(page, "chkShowGreen", QStringLiteral("当库存数量小于库存下限时以绿色字体显示"));
    chkIfCosPrice = checkBox(page, "chkIfCosPrice", QStringLiteral("入库时使用成本均价作为参考价格"));
    chkAutoSpCode = checkBox(page, "chkAutoSpCode", QStringLiteral("商品资料自动编码"));
    chkAutoEmpCode = checkBox(page, "chkAutoEmpCode", QStringLiteral("职员档案自动编码"));
    chkAutoCusCode = checkBox(page, "chkAutoCusCode", QStringLiteral("客户供应商自动编码"));
    chkSavedPopPrint = checkBox(page, "chkSavedPopPrint", QStringLiteral("单据保存成功后弹出打印窗口"));
    chkSaveAndSh = checkBox(page, "chkSaveAndSh", QStringLiteral("单据保存成功后自动执行审核过程"));

    chkAutoBackup = checkBox(page, "chkAutoBackup", QStringLiteral("设置备份目录"));
    edtAutoDir = new QLineEdit(page);
    edtAutoDir->setObjectName(QStringLiteral("edtAutoDir"));
    btnDir = MakeButton(page, "btnDir", QStringLiteral("..."));
    btnDir->setAutoDefault(false);
    btnDir->setFixedWidth(32);

    cbbFontSize = new QComboBox(page);
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    cbbFontSize->setEditable(true);
    // The list runs from kMinFontSize to kMaxFontSize, but the box is editable, so any text can be
    // typed. Save turns it into a number with fontSizeFromText.
    for (int n = kMinFontSize; n <= kMaxFontSize; ++n) cbbFontSize->addItem(QString::number(n));
    cbbFontSize->setMinimumWidth(70);

    auto* ime = new RefreshingComboBox(page);
    // The input-method list is rebuilt by fillInputMethods each time it drops down. Only the
    // QComboBox pointer is kept in cbbIME.
    ime->beforePopup = [this] { fillInputMethods(); };
    cbbIME = ime;
    cbbIME->setObjectName(QStringLiteral("cbbIME"));
    cbbIME->setMinimumWidth(180);

    auto* checks = new QGridLayout;
    checks->setHorizontalSpacing(30);
    checks->setVerticalSpacing(9);
    QCheckBox* const left[] = {chkOutIfTip, chkIfZeroStock, chkNoOutStock, chkStartWarning,
                               chkIfLogin,  chkShowZero,    chkSysTip,     chkSameRec};
    QCheckBox* const right[] = {chkShowBlue,    chkShowGreen,   chkIfCosPrice,    chkAutoSpCode,
                                chkAutoEmpCode, chkAutoCusCode, chkSavedPopPrint, chkSaveAndSh};
    // Both arrays hold eight boxes, so this count must change with them.
    for (int i = 0; i < 8; ++i) {
        checks->addWidget(left[i], i, 0);
        checks->addWidget(right[i], i, 1);
    }
    checks->setColumnStretch(2, 1);

    auto* backup = new QHBoxLayout;
    backup->addWidget(chkAutoBackup);
    backup->addSpacing(16);
    backup->addWidget(new QLabel(QStringLiteral("自动备份目录："), page));
    backup->addWidget(edtAutoDir, 1);
    backup->addWidget(btnDir);

    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("设置表格中的字体为"), page));
    last->addWidget(cbbFontSize);
    last->addWidget(new QLabel(QStringLiteral("号"), page));
    last->addSpacing(40);
    last->addWidget(new QLabel(QStringLiteral("设置输入法"), page));
    last->addWidget(cbbIME);
    last->addStretch();

    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(24, 20, 24, 20);
    box->setSpacing(14);
    box->addLayout(checks);
    box->addLayout(backup);
    box->addLayout(last);
    box->addStretch();

    // loadOptions blocks this signal while it sets the box, so only the operator's clicks reach
    // autoBackupToggled.
    connect(chkAutoBackup, &QCheckBox::toggled, this, &TfrmSysSet::autoBackupToggled);
    connect(btnDir, &QPushButton::clicked, this, &TfrmSysSet::ChooseDir);
    return page;
}

void TfrmSysSet::loadTab(int index) {
    switch (index) {
    case TabCompany: loadCompany(); break;
    case TabDecimals: loadDecimals(); break;
    case TabOptions: loadOptions(); break;
    // Any other index loads nothing.
    default: break;
    }
}

void TfrmSysSet::loadCompany() {
    // The :: reaches the free function of the same name. Without it, the call would resolve to
    // this member and recurse.
    const CompanyInfo c = ::loadCompany(m_db);
    edtCompanyName->setText(c.name);
    edtCompanyAddr->setText(c.addr);
    edtCompanyMan->setText(c.man);
    edtCompanyPhone->setText(c.phone);
    edtCompanyFax->setText(c.fax);
    edtCompanyEMail->setText(c.email);
    edtCompanyYB->setText(c.postCode);
    edtCompanyUrl->setText(c.url);
    edtCompanyNote->setText(c.note);
}

void TfrmSysSet::loadDecimals() {
    // The :: again picks the free function over this member.
    const DecimalSettings d = ::loadDecimals();
    // Works because placesBox made each index equal to its number of places.
    cbbPrice->setCurrentIndex(d.price);
    cbbCount->setCurrentIndex(d.count);
    cbbMoney->setCurrentIndex(d.money);
}

void TfrmSysSet::loadOptions() {
    const SystemOptions o = loadSystemOptions();
    chkOutIfTip->setChecked(o.outIfTip);
    chkIfZeroStock->setChecked(o.ifZeroStock);
    chkNoOutStock->setChecked(o.noOutStock);
    chkStartWarning->setChecked(o.startWarning);
    chkIfLogin->setChecked(o.ifLogin);
    // The folder first: ticking the box fills an empty folder, which loading
    // must not do.
    edtAutoDir->setText(o.autoDir);
    {
        const QSignalBlocker block(chkAutoBackup);
        chkAutoBackup->setChecked(o.autoBackup);
    }
    // toggled was blocked above, so the folder box and button are enabled here by hand.
    edtAutoDir->setEnabled(o.autoBackup);
    btnDir->setEnabled(o.autoBackup);
    chkShowZero->setChecked(o.showZero);
    // On the editable box this sets the edit text, so a size missing from the list still shows.
    cbbFontSize->setCurrentText(QString::number(o.fontSize));
    chkShowBlue->setChecked(o.showBlue);
    chkShowGreen->setChecked(o.showGreen);
    chkIfCosPrice->setChecked(o.ifCosPrice);
    chkAutoSpCode->setChecked(o.autoSpCode);
    chkAutoEmpCode->setChecked(o.autoEmpCode);
    chkAutoCusCode->setChecked(o.autoCusCode);
    chkSavedPopPrint->setChecked(o.savedPopPrint);
    chkSaveAndSh->setChecked(o.saveAndSh);
    chkSameRec->setChecked(o.sameRec);
    chkSysTip->setChecked(o.showSysTip);
    // Kept so fillInputMethods can go on offering the stored name after a refresh, even when it is
    // not installed.
    m_storedIme = o.ime;
    cbbIME->clear();
    cbbIME->addItems(InstalledInputMethods());
    // A stored name missing from the installed list is appended, so it can still be shown and
    // saved unchanged.
    if (cbbIME->findText(o.ime) < 0) cbbIME->addItem(o.ime);
    cbbIME->setCurrentIndex(cbbIME->findText(o.ime));
}

void TfrmSysSet::fillInputMethods() {
    // The list is read again each time it opens; the choice shown stays when
    // it is still there, else the first entry is taken.
    const QString current = cbbIME->currentText();
    QStringList names = InstalledInputMethods();
    // Example: installed list [X], stored Y, shown Z gives [X, Y, Z], and Z stays selected at
    // index 2. qMax turns a -1 from findText into the first entry.
    if (!m_storedIme.isEmpty() && !names.contains(m_storedIme)) names << m_storedIme;
    if (!current.isEmpty() && !names.contains(current)) names << current;
    cbbIME->clear();
    cbbIME->addItems(names);
    cbbIME->setCurrentIndex(qMax(0, cbbIME->findText(current)));
}

void TfrmSysSet::autoBackupToggled(bool on) {
    edtAutoDir->setEnabled(on);
    btnDir->setEnabled(on);
    // Ticking the box with an empty or blank folder fills in gAppPath followed by Backup, with no
    // separator added. A folder that is already set is kept.
    if (on && edtAutoDir->text().trimmed().isEmpty()) edtAutoDir->setText(gAppPath + QStringLiteral("Backup"));
}

void TfrmSysSet::ChooseDir() {
    const QString dir = chooseFolder(this, QStringLiteral("自动备份目录选择"), edtAutoDir->text().trimmed());
    // A cancelled or blank result keeps the folder. A chosen one is stored trimmed, with forward
    // slashes.
    if (!dir.trimmed().isEmpty()) edtAutoDir->setText(QDir::fromNativeSeparators(dir.trimmed()));
}

// Reads the company from db.session() rather than from the boxes.
void TfrmSysSet::ApplyCompany(const Database& db) { SetCompanyGlobals(db.session().company); }

void TfrmSysSet::ApplyDecimals(const Database& db, const DecimalSettings& d) {
    // The globals and the session's formats come from the same NumberFormats. The local Session is
    // a copy, so the change takes effect only through setSession.
    const NumberFormats f = numberFormats(d);
    gPriceFormat = f.price;
    gCountFormat = f.count;
    gMoneyFormat = f.money;
    Session s = db.session();
    s.formats = f;
    db.setSession(s);
}

void TfrmSysSet::ApplyOptions(const Database& db, const SystemOptions& options) {
    // The globals take their values from storedOptions(options) rather than from options itself.
    // Only the three auto-code flags are copied into the session.
    const SystemOptions o = storedOptions(options);
    gIME = o.ime;
    gNoOutStock = o.noOutStock;
    gIfLogin = o.ifLogin;
    gShowZero = o.showZero;
    gFontSize = o.fontSize;
    gShowBlue = o.showBlue;
    gShowGreen = o.showGreen;
    gIfCosPrice = o.ifCosPrice;
    gAutoSpCode = o.autoSpCode;
    gAutoEmpCode = o.autoEmpCode;
    gAutoCusCode = o.autoCusCode;
    gSameRec = o.sameRec;
    gBackupDir = o.autoDir;
    gSavedPopPrint = o.savedPopPrint;
    gSaveAndSh = o.saveAndSh;
    Session s = db.session();
    s.options.autoProductCode = o.autoSpCode;
    s.options.autoEmployeeCode = o.autoEmpCode;
    s.options.autoPartnerCode = o.autoCusCode;
    db.setSession(s);
}

void TfrmSysSet::Save() {
    // Switching on MainPage->currentIndex() means only the tab on show is saved.
    Outcome o;
    switch (MainPage->currentIndex()) {
    case TabCompany: {
        CompanyInfo c;
        c.name = edtCompanyName->text();
        c.addr = edtCompanyAddr->text();
        c.man = edtCompanyMan->text();
        c.phone = edtCompanyPhone->text();
        c.fax = edtCompanyFax->text();
        c.email = edtCompanyEMail->text();
        c.postCode = edtCompanyYB->text();
        c.url = edtCompanyUrl->text();
        c.note = edtCompanyNote->text();
        o = saveCompany(m_db, c);
        // The Apply step runs only on an Info outcome, so a failed save leaves the globals and the
        // session as they were.
        if (o.kind == Outcome::Info) ApplyCompany(m_db);
        break;
    }
    case TabDecimals: {
        DecimalSettings d;
        d.price = cbbPrice->currentIndex();
        d.count = cbbCount->currentIndex();
        d.money = cbbMoney->currentIndex();
        o = saveDecimals(d);
        if (o.kind == Outcome::Info) ApplyDecimals(m_db, d);
        break;
    }
    case TabOptions: {
        SystemOptions s;
        s.outIfTip = chkOutIfTip->isChecked();
        s.ifZeroStock = chkIfZeroStock->isChecked();
        s.noOutStock = chkNoOutStock->isChecked();
        s.startWarning = chkStartWarning->isChecked();
        s.ifLogin = chkIfLogin->isChecked();
        s.autoBackup = chkAutoBackup->isChecked();
        s.autoDir = edtAutoDir->text();
        s.showZero = chkShowZero->isChecked();
        // The editable font box's text becomes a number through fontSizeFromText.
        s.fontSize = fontSizeFromText(cbbFontSize->currentText());
        s.showBlue = chkShowBlue->isChecked();
        s.showGreen = chkShowGreen->isChecked();
        s.ifCosPrice = chkIfCosPrice->isChecked();
        s.autoSpCode = chkAutoSpCode->isChecked();
        s.autoEmpCode = chkAutoEmpCode->isChecked();
        s.autoCusCode = chkAutoCusCode->isChecked();
        s.savedPopPrint = chkSavedPopPrint->isChecked();
        s.saveAndSh = chkSaveAndSh->isChecked();
        s.ime = cbbIME->currentText();
        s.sameRec = chkSameRec->isChecked();
        s.showSysTip = chkSysTip->isChecked();
        o = saveSystemOptions(s);
        if (o.kind == Outcome::Info) ApplyOptions(m_db, s);
        break;
    }
    // An unknown tab index saves nothing and shows nothing.
    default: return;
    }
    ShowOutcome(o);
    if (o.kind == Outcome::Warning) {
        // The widget is looked up by object name, such as the names set above. An unmatched name
        // moves no focus, and the window stays open.
        if (auto* w = findChild<QWidget*>(o.focus)) w->setFocus();
        return;
    }
    // A failed save keeps the window open with what was typed.
    if (o.kind == Outcome::Info) accept();
}
