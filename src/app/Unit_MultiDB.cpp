/*
 * Lists account sets and lets the operator enter one; on a local database it also creates and
 * deletes sets and changes their passwords. prepare connects an AccountSetList for the current
 * gDBType and fills the grid through LoadMultiDB. The first grid column names the set that Login,
 * DelDB and ModPwd act on. The list_ connection is held from prepare until done closes it, and
 * each action checks for it first. A successful Login sets gDBName and CanLogin before accepting.
 */
#include "app/Unit_MultiDB.h"

#include "session/Config.h"
#include "session/Globals.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "app/Unit_AddDB.h"
#include "app/Unit_NetConfig.h"
#include "shell/Unit_Process.h"
#include "session/UnitDm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSelectDB::TfrmSelectDB(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmSelectDB"));
    setWindowTitle(QStringLiteral("账套文件管理"));
    resize(520, 340);

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建立时间"), QStringLiteral("账套说明")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setWordWrap(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Columns start at widths 80, 110 and 235; the last one stretches anyway.
    for (auto [col, width] : {std::pair{0, 80}, {1, 110}, {2, 235}}) DBGrid1->setColumnWidth(col, width);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Login(); });

    // Each button is made non-auto-default, so Enter does not press it implicitly, and is wired to
    // its member slot.
    auto button = [this](const char* name, const QString& text, void (TfrmSelectDB::*slot)()) {
        auto* b = MakeButton(this, name, text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnLogin = button("btnLogin", QStringLiteral("登陆当前账套"), &TfrmSelectDB::Login);
    btnAddDB = button("btnAddDB", QStringLiteral("建立新的账套"), &TfrmSelectDB::AddDB);
    btnDelDB = button("btnDelDB", QStringLiteral("删除选中账套"), &TfrmSelectDB::DelDB);
    btnModPwd = button("btnModPwd", QStringLiteral("修改账套密码"), &TfrmSelectDB::ModPwd);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(ButtonRow({btnLogin, btnAddDB, btnDelDB, btnModPwd}));

    sDBPath = dataDir();
}

TfrmSelectDB::~TfrmSelectDB() {
    // Closes a connection that is still open when the dialog is destroyed without passing through
    // done.
    if (list_) list_->close();
}

bool TfrmSelectDB::prepare() {
    if (gDBType == dtAccess) {
        if (!ConnTOAccess()) return false;
        LoadMultiDB();
        return true;
    }
    if (gDBType == dtSQLServer) {
        // On a server only entering a set is offered; the create, delete and password slots also
        // return early when gDBType is not dtAccess.
        for (QPushButton* b : {btnAddDB, btnDelDB, btnModPwd}) b->hide();
        const ServerSettings s = readServerSettings();
        iLinkFlag = s.linkFlag;
        strUKEY = s.ukey;
        if (!ConnToMSSQL2000()) return false;
        LoadMultiDB();
        // With link flag 3, an empty list is taken as a wrong UKEY: the settings window opens and
        // start-up ends.
        if (iLinkFlag == 3 && DBGrid1->rowCount() == 0) {
            WarningBox(QStringLiteral("账套列表为空，请确认UKEY是否正确？"), QStringLiteral("系统警告"));
            TfrmNetConfig(this).exec();
            return false;
        }
        return true;
    }
    return true;  // an unknown type connects nothing: the list stays empty
}

bool TfrmSelectDB::ConnTOAccess() {
    if (!QFileInfo::exists(accountListFile())) {
        WarningBox(QStringLiteral("账套管理文件不存在，不能启动应用程序！请您与软件开发商联系 ") + kMakerWebAddress +
                       QStringLiteral("。"),
                   QStringLiteral("系统警告"));
        return false;
    }
    try {
        list_ = AccountSetList::openLocal();
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("连接失败：") + e.message(), QStringLiteral("系统警告"));
        return false;
    }
    // What a create or delete killed half-way left; skipped while another
    // program creates or deletes.
    try {
        // A failure here is ignored, so start-up still proceeds with the opened list.
        list_->recover();
    } catch (const DbError&) {
    }
    return true;
}

bool TfrmSelectDB::ConnToMSSQL2000() {
    try {
        // The progress window lives only inside the try, so it is gone before any warning appears.
        ProcessWindow progress(QStringLiteral("正在获取账套列表..."));
        ServerSettings s = readServerSettings();
        ServerConfig server = serverConfigFrom(s);
        list_ = AccountSetList::openServer(server);
    } catch (const DbError& e) {
        WarningBox(QStringLiteral("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。") + e.message(),
                   QStringLiteral("系统警告"));
        TfrmNetConfig(this).exec();
        return false;
    }
    return true;
}

void TfrmSelectDB::LoadMultiDB() {
    // Clearing first means a failed load leaves an empty grid rather than stale rows.
    DBGrid1->setRowCount(0);
    if (!list_) return;
    QList<AccountSetRow> rows;
    try {
        rows = list_->load(iLinkFlag, strUKEY);
    } catch (const DbError& e) {
        ErrorBox(QStringLiteral("读取账套管理文件失败。") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QString cells[] = {rows[r].name, rows[r].created, rows[r].note};
        for (int c = 0; c < 3; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The creation time is shown whole even where the font is wider than usual.
    DBGrid1->resizeColumnToContents(1);
    // The column fits its content but is never narrower than 110: content needing 90 stays at 110,
    // content needing 130 widens it to 130.
    DBGrid1->setColumnWidth(1, std::max(DBGrid1->columnWidth(1), 110));
    // Selecting row 0 gives currentName a value without a click.
    if (!rows.isEmpty()) DBGrid1->selectRow(0);
}

QString TfrmSelectDB::currentName() const {
    const int row = DBGrid1->currentRow();
    // No current row or no item yields an empty name, which the list's check methods receive along
    // with the row count.
    const QTableWidgetItem* item = row >= 0 ? DBGrid1->item(row, 0) : nullptr;
    return item ? item->text().trimmed() : QString();
}

void TfrmSelectDB::Login() {
    if (!list_) {
        ErrorBox(QStringLiteral("当前没有账套信息，不能进入系统。"), QStringLiteral("错误提示"));
        return;
    }
    // The list validates the row count and name; gDBName is set only after that check passes.
    const Outcome o = list_->checkLogin(DBGrid1->rowCount(), currentName());
    if (o.failed()) return ShowOutcome(o);
    gDBName = currentName();
    CanLogin = true;
    accept();
}

void TfrmSelectDB::AddDB() {
    if (gDBType != dtAccess || !list_) return;
    TfrmAddDB dlg(*list_, this);
    dlg.exec();
    // The grid is reloaded after the add dialog, however it was closed.
    LoadMultiDB();
}

void TfrmSelectDB::DelDB() {
    if (gDBType != dtAccess || !list_) return;
    const QString name = currentName();
    Outcome o = list_->checkDelete(DBGrid1->rowCount(), name);
    if (o.failed()) return ShowOutcome(o);
    if (!QuestionBox(QStringLiteral("是否真的要删除当前选中的账套文件：[ ") + name + QStringLiteral(" ]"),
                     QStringLiteral("系统询问")))
        return;
    const QString password =
        InputBox(QStringLiteral("账套密码"), QStringLiteral("输入账套密码:(默认为 qm-t.kpw)"), {}, true).value_or(QString());
    o = list_->remove(name, password);
    ShowOutcome(o);
    // Only an Info outcome counts as a completed delete and triggers the reload.
    if (o.kind == Outcome::Info) LoadMultiDB();
}

void TfrmSelectDB::ModPwd() {
    if (gDBType != dtAccess || !list_) return;
    const QString name = currentName();
    const Outcome check = list_->checkChangePassword(DBGrid1->rowCount(), name);
    if (check.failed()) return ShowOutcome(check);
    // All three prompts are always asked; a cancel turns into an empty string, and changePassword
    // decides what to do with it.
    auto ask = [](const QString& prompt) {
        return InputBox(QStringLiteral("账套密码"), prompt, {}, true).value_or(QString());
    };
    const QString oldPwd = ask(QStringLiteral("请输入旧密码：(默认为 qm-t.kpw)"));
    const QString newPwd = ask(QStringLiteral("请输入新密码："));
    const QString repeat = ask(QStringLiteral("请再次输入新密码："));
    ShowOutcome(list_->changePassword(name, oldPwd, newPwd, repeat));
}

void TfrmSelectDB::done(int result) {
    // Closing on every exit from the dialog frees the connection for whatever opens next; list()
    // then returns null.
    if (list_) {
        list_->close();
        list_.reset();
    }
    TfrmBase::done(result);
}
