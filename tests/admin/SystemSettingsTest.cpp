// Settings: the company row on both engines, decimal formats, workstation
// options in SysSet.ini, and the settings window's own flow.
#include "admin/SystemSettings.h"
#include "admin/Unit_SysSet.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "shell/Messages.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The nine text columns of one ZlCompany row. The defaulted == lets a whole vector of rows be
// compared in one expectation.
struct CompanyRow {
    QString name, addr, man, phone, fax, email, yb, url, note;
    bool operator==(const CompanyRow&) const = default;
};

// Rows come in storage order (rowid on SQLite, ctid otherwise), so the tests can tell the first
// row from a later one. A NULL column reads as an empty string.
std::vector<CompanyRow> companyRows(const Database& db) {
    const QString order = db.engine() == Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompanyName, CompanyAddr, CompanyMan, CompanyPhone, CompanyFax, "
                                         "CompanyEMail, CompanyYB, CompanyUrl, CompanyNote FROM ZlCompany ORDER BY ") +
                          order);
    std::vector<CompanyRow> rows;
    while (q.next()) {
        auto v = [&q](int i) { return q.value(i).toString(); };
        rows.push_back({v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)});
    }
    return rows;
}

// Gives SysSet.ini as raw text, or an empty string when the file cannot be opened, so the tests
// can count keys and sections directly.
QString iniText() {
    QFile f(sysSetPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Setting the six globals to "old" lets a test tell whether ApplyCompany wrote them.
void resetCompanyGlobals() {
    for (QString* g : {&gCompanyName, &gCompanyAddr, &gCompanyMan, &gCompanyPhone, &gCompanyFax, &gCompanyEmail})
        *g = QStringLiteral("old");
}

// A session whose company texts all read "old".
void resetSessionCompany(const Database& db) {
    // The session keeps the administrator's code and name; only its six company texts are set to
    // "old".
    Session s(QStringLiteral("admin"), QStringLiteral("超级管理员"));
    const QString old = QStringLiteral("old");
    s.company = {old, old, old, old, old, old};
    db.setSession(s);
}

// Fixture run on each engine: a new account set, with the globals and the session's company texts
// reset to "old".
class CompanyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSet(db());
        resetCompanyGlobals();
        resetSessionCompany(db());
    }
};

}  // namespace

TEST_P(CompanyTest, SaveWritesTheFirstRowAndTheSession) {
    // An empty table reads as an empty company.
    EXPECT_TRUE(loadCompany(db()).name.isEmpty());

    // A blank name is refused before anything is written.
    CompanyInfo c;
    // The name is blank once trimmed while another field has text, so the refusal comes from the
    // name alone.
    c.name = QStringLiteral("   ");
    c.addr = QStringLiteral("somewhere");
    const Outcome refused = saveCompany(db(), c);
    EXPECT_EQ(refused.kind, Outcome::Warning);
    EXPECT_EQ(refused.text, kCompanyNameEmpty);
    // The outcome names the edit to focus, which the window uses.
    EXPECT_EQ(refused.focus, QStringLiteral("edtCompanyName"));
    // Nothing was written and the session still holds "old".
    EXPECT_TRUE(companyRows(db()).empty());
    EXPECT_EQ(db().session().company.addr, QStringLiteral("old"));

    // The first save into the empty table creates the row, trimmed.
    c = {QStringLiteral(" 华东商贸 "), QStringLiteral(" 长江路1号 "), QStringLiteral("王明"), QStringLiteral("0571-1"),
         QStringLiteral("0571-2"),     QStringLiteral("a@b.cn"),       QStringLiteral("310000"), QStringLiteral("www.x.cn"),
         QStringLiteral(" 批发 ")};
    // The fields go in the order name, address, contact, phone, fax, e-mail, post code, web
    // address and note. Every one is stored trimmed.
    const Outcome saved = saveCompany(db(), c);
    EXPECT_EQ(saved.kind, Outcome::Info);
    EXPECT_EQ(saved.text, kSettingsSaved);
    const CompanyRow first{"华东商贸", "长江路1号", "王明", "0571-1", "0571-2", "a@b.cn", "310000", "www.x.cn", "批发"};
    EXPECT_EQ(companyRows(db()), std::vector<CompanyRow>{first});
    // The session holds six of the fields; post code, web address and note stay only in the table.
    const CompanyTexts& texts = db().session().company;
    EXPECT_EQ(texts.name, QStringLiteral("华东商贸"));
    EXPECT_EQ(texts.addr, QStringLiteral("长江路1号"));
    EXPECT_EQ(texts.man, QStringLiteral("王明"));
    EXPECT_EQ(texts.phone, QStringLiteral("0571-1"));
    EXPECT_EQ(texts.fax, QStringLiteral("0571-2"));
    EXPECT_EQ(texts.email, QStringLiteral("a@b.cn"));
    EXPECT_EQ(db().session().userName, QStringLiteral("超级管理员"));  // the rest of the session stays
    // saveCompany changes only the connection's session. ApplyCompany copies those six texts into
    // the globals.
    EXPECT_EQ(gCompanyName, QStringLiteral("old"));                    // the window applies the globals
    TfrmSysSet::ApplyCompany(db());
    EXPECT_EQ(std::tuple(gCompanyName, gCompanyAddr, gCompanyMan, gCompanyPhone, gCompanyFax, gCompanyEmail),
              std::tuple(texts.name, texts.addr, texts.man, texts.phone, texts.fax, texts.email));
    const CompanyInfo back = loadCompany(db());
    EXPECT_EQ(back.name, QStringLiteral("华东商贸"));
    EXPECT_EQ(back.postCode, QStringLiteral("310000"));
    EXPECT_EQ(back.note, QStringLiteral("批发"));

    // A second row (only the SQL tool makes one) stays as it is, behind the
    // first, over repeated saves; a missing value stays missing.
    db().exec(QStringLiteral("INSERT INTO ZlCompany (CompanyName, CompanyAddr) VALUES (:n, NULL)"),
              {{QStringLiteral(":n"), QStringLiteral("第二行")}});
    // Each save updates the first row in place. The count stays at two, so once a row exists a
    // save no longer inserts.
    for (const char* name : {"甲公司", "乙公司"}) {
        c.name = QString::fromUtf8(name);
        ASSERT_EQ(saveCompany(db(), c).kind, Outcome::Info);
        const auto rows = companyRows(db());
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].name, QString::fromUtf8(name));
        EXPECT_EQ(rows[1].name, QStringLiteral("第二行"));
        EXPECT_EQ(loadCompany(db()).name, QString::fromUtf8(name));
    }
    // The second row's NULL address was not turned into an empty string.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT CompanyAddr FROM ZlCompany WHERE CompanyName=:n"),
                            {{QStringLiteral(":n"), QStringLiteral("第二行")}})
                    .isNull());
}

TEST_P(CompanyTest, DatabaseFailureIsReportedAndLeavesTheSession) {
    // Without the table the save fails at the database, not in the checks.
    db().exec(QStringLiteral("DROP TABLE ZlCompany"));
    CompanyInfo c;
    c.name = QStringLiteral("甲公司");
    const Outcome o = saveCompany(db(), c);
    EXPECT_EQ(o.kind, Outcome::Error);
    // The text starts with a fixed prefix, and the session keeps its "old" texts.
    EXPECT_TRUE(o.text.startsWith(QStringLiteral("保存失败，错误信息："))) << o.text.toStdString();
    EXPECT_EQ(db().session().company.name, QStringLiteral("old"));
}

JXC_INSTANTIATE_ENGINES(CompanyTest);

TEST(DecimalSettings, FormatsAndTheirPlaces) {
    // Places are held within 0 to 4: -1 gives "0." and 9 gives "0.0000".
    const std::pair<int, const char*> toFormat[] = {{0, "0."}, {1, "0.0"}, {2, "0.00"}, {4, "0.0000"},
                                                    {-1, "0."}, {9, "0.0000"}};
    for (const auto& [places, format] : toFormat)
        EXPECT_EQ(decimalFormat(places), QLatin1String(format)) << places;

    // Worked examples: for "#,##0.00", length 8 minus the 1-based position 6 of "." gives 2.
    // "0.0000000" would give 7 but is held at 4, and "000000" (length 6) also gives 4.
    const std::pair<const char*, int> toPlaces[] = {
        {"0.", 0}, {"0.000", 3}, {"0.0000", 4}, {"#,##0.00", 2},  // length minus the position of "."
        {"00", 2}, {"", 0},                                        // without ".": its length
        {"0.0000000", 4}, {"000000", 4},                           // beyond the offered range
    };
    for (const auto& [format, places] : toPlaces)
        EXPECT_EQ(decimalPlaces(QLatin1String(format)), places) << format;
}

TEST(DecimalSettings, SaveWritesFloatSetAndTheGlobals) {
    TempHome home(false);
    // No file: prices and money 2, quantities 0 (the settings window's default).
    const DecimalSettings d0 = loadDecimals();
    // Worked example of the defaults when no file exists: price and money get 2 places, quantities
    // 0.
    EXPECT_EQ(std::tuple(d0.price, d0.count, d0.money), std::tuple(2, 0, 2));

    // The values are in the order price, count, money, as the FloatSet keys written below show.
    const Outcome o = saveDecimals({0, 3, 4});
    EXPECT_EQ(o.kind, Outcome::Info);
    EXPECT_EQ(o.text, kSettingsSaved);
    const IniFile ini(sysSetPath());
    EXPECT_EQ(ini.readString(cfg::FloatSet, QStringLiteral("PriceSet")), QStringLiteral("0."));
    EXPECT_EQ(ini.readString(cfg::FloatSet, QStringLiteral("CountSet")), QStringLiteral("0.000"));
    EXPECT_EQ(ini.readString(cfg::FloatSet, QStringLiteral("MoneySet")), QStringLiteral("0.0000"));
    // numberFormats turns each place count into its decimalFormat text.
    const NumberFormats f = numberFormats({0, 3, 4});
    EXPECT_EQ(std::tuple(f.price, f.count, f.money),
              std::tuple(QStringLiteral("0."), QStringLiteral("0.000"), QStringLiteral("0.0000")));

    // The window applies them to the connection's session and the globals.
    ScratchDb scratch(Engine::SQLite);
    // A separate SQLite connection with its own session receives the formats.
    scratch.db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    // ApplyDecimals writes the three formats into the session and the three globals alike.
    TfrmSysSet::ApplyDecimals(scratch.db(), {0, 3, 4});
    const NumberFormats& s = scratch.db().session().formats;
    EXPECT_EQ(std::tuple(s.price, s.count, s.money), std::tuple(f.price, f.count, f.money));
    EXPECT_EQ(std::tuple(gPriceFormat, gCountFormat, gMoneyFormat), std::tuple(f.price, f.count, f.money));
    // Reading the file back gives the same place counts that were saved.
    const DecimalSettings d1 = loadDecimals();
    EXPECT_EQ(std::tuple(d1.price, d1.count, d1.money), std::tuple(0, 3, 4));
}

TEST(SystemOptions, FontSizeText) {
    // The text is trimmed and read as a whole number. Text that is not a whole number, and values
    // below 8, give 8; values above 22 give 22.
    const std::pair<const char*, int> cases[] = {{"12", 12}, {" 14 ", 14}, {"", 8},  {"abc", 8},
                                                 {"12.5", 8}, {"5", 8},     {"40", 22}, {"22", 22}};
    for (const auto& [text, size] : cases) EXPECT_EQ(fontSizeFromText(QLatin1String(text)), size) << text;
}

TEST(SystemOptions, DefaultsAndStoredValuesAreRead) {
    TempHome home(false);
    // Defaults with no file: the reminder is shown, all three automatic codes are on, and the size
    // is 8.
    const SystemOptions d = loadSystemOptions();
    EXPECT_TRUE(d.showSysTip);
    EXPECT_TRUE(d.autoSpCode && d.autoEmpCode && d.autoCusCode);
    EXPECT_FALSE(d.noOutStock || d.autoBackup || d.ifLogin);
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.autoDir, gAppPath + QStringLiteral("Backup"));

    // A stored size goes through the same rules when read, so "30" shows as 22 and "abc" as 8.
    const std::pair<const char*, int> fontCases[] = {{"abc", 8}, {"30", 22}, {"3", 8}, {"15", 15}};
    for (const auto& [stored, shown] : fontCases) {
        IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("FontSize"), QLatin1String(stored));
        EXPECT_EQ(loadSystemOptions().fontSize, shown) << stored;
    }
    // The stored flag is inverted: SysTip=1 means the reminder is not shown.
    IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("SysTip"), QStringLiteral("1"));
    EXPECT_FALSE(loadSystemOptions().showSysTip);
}

TEST(SystemOptions, SaveWritesSysSetAndTheGlobals) {
    TempHome home(false);
    // Starting from a new file and known globals lets the save and the apply be told apart.
    ASSERT_TRUE(writeNewSysSetIfMissing());
    gSysTip = false;
    gFontSize = 8;

    // Fields not set here keep the defaults of SystemOptions, which the read-back below shows, for
    // example autoSpCode and autoCusCode still true.
    SystemOptions o;
    o.outIfTip = true;
    o.noOutStock = true;
    o.startWarning = true;
    o.autoBackup = true;
    o.autoDir = QStringLiteral("  /srv/备份 ");
    o.fontSize = 12;
    o.showGreen = true;
    o.autoEmpCode = false;
    o.saveAndSh = true;
    o.ime = QStringLiteral(" fcitx ");
    o.sameRec = true;
    o.showSysTip = false;
    const Outcome out = saveSystemOptions(o);
    EXPECT_EQ(out.kind, Outcome::Info);
    EXPECT_EQ(out.text, kSettingsSaved);

    const IniFile ini(sysSetPath());
    // The section is given as "SYSSET" here and as "sysset" below; reads find it in either case.
    auto key = [&ini](const char* k) { return ini.readString(QStringLiteral("SYSSET"), QLatin1String(k)); };
    EXPECT_EQ(key("SysTip"), QStringLiteral("1"));  // the box unticked
    EXPECT_EQ(key("OutIfTip"), QStringLiteral("1"));
    EXPECT_EQ(key("IfZeroStock"), QStringLiteral("0"));
    EXPECT_EQ(key("AutoEmpCode"), QStringLiteral("0"));
    EXPECT_EQ(key("FontSize"), QStringLiteral("12"));
    EXPECT_EQ(key("IME"), QStringLiteral("fcitx"));
    // AutoDir goes into the same section, written once, trimmed.
    EXPECT_EQ(ini.readString(QStringLiteral("sysset"), QStringLiteral("AutoDir")), QStringLiteral("/srv/备份"));
    // Exactly one AutoDir key and one [sysset] header in any case: the save neither added a second
    // section nor wrote a second AutoDir in another case.
    const QString text = iniText();
    EXPECT_EQ(text.count(QStringLiteral("AutoDir="), Qt::CaseInsensitive), 1);
    EXPECT_EQ(text.count(QStringLiteral("[sysset]"), Qt::CaseInsensitive), 1);

    // What is read back is what was saved (trimmed).
    const SystemOptions b = loadSystemOptions();
    EXPECT_EQ(std::tuple(b.outIfTip, b.ifZeroStock, b.noOutStock, b.startWarning, b.ifLogin, b.autoBackup, b.showZero,
                         b.showBlue, b.showGreen, b.ifCosPrice, b.autoSpCode, b.autoEmpCode, b.autoCusCode),
              std::tuple(true, false, true, true, false, true, false, false, true, false, true, false, true));
    EXPECT_EQ(std::tuple(b.savedPopPrint, b.saveAndSh, b.sameRec, b.showSysTip, b.fontSize),
              std::tuple(false, true, true, false, 12));

    // The window applies them at once to the globals and the session's
    // switches, except the reminder switch, which acts at the next start.
    ScratchDb scratch(Engine::SQLite);
    // ApplyOptions needs a session on the connection to write the switches into.
    scratch.db().setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    TfrmSysSet::ApplyOptions(scratch.db(), o);
    // The session stores the three automatic-code switches under its own names: product, employee
    // and partner.
    const SessionOptions& so = scratch.db().session().options;
    EXPECT_EQ(std::tuple(so.autoProductCode, so.autoEmployeeCode, so.autoPartnerCode), std::tuple(true, false, true));
    EXPECT_EQ(gBackupDir, QStringLiteral("/srv/备份"));
    EXPECT_EQ(gIME, QStringLiteral("fcitx"));
    EXPECT_EQ(gFontSize, 12);
    EXPECT_TRUE(gNoOutStock && gShowGreen && gSaveAndSh && gSameRec);
    EXPECT_FALSE(gAutoEmpCode);
    EXPECT_FALSE(gSysTip);

    // A size out of range is kept within 8–22.
    o.fontSize = 99;
    ASSERT_EQ(saveSystemOptions(o).kind, Outcome::Info);
    EXPECT_EQ(storedOptions(o).fontSize, 22);
    TfrmSysSet::ApplyOptions(scratch.db(), o);
    EXPECT_EQ(gFontSize, 22);
}

// ---- The window ------------------------------------------------------------

namespace {

// Adds a temporary home with a new SysSet.ini and a saved company "原公司" with phone 110, already
// applied to the globals. home_ is optional so it can be built after the base setup and dropped
// before the base teardown. rec_ collects the messages the window shows.
class SysSetWindowTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        // A skipped engine gets no temporary home.
        if (IsSkipped()) return;
        home_.emplace(false);
        ASSERT_TRUE(writeNewSysSetIfMissing());
        CompanyInfo c;
        c.name = QStringLiteral("原公司");
        c.phone = QStringLiteral("110");
        ASSERT_EQ(saveCompany(db(), c).kind, Outcome::Info);
        TfrmSysSet::ApplyCompany(db());
    }
    void TearDown() override {
        // The home goes first, in the reverse of the setup order.
        home_.reset();
        CompanyTest::TearDown();
    }
    std::optional<TempHome> home_;
    MessageRecorder rec_;
};

}  // namespace

TEST_P(SysSetWindowTest, SavingKeepsOnlyTheActiveTabsChanges) {
    TfrmSysSet dlg(db());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("系统设置"));
    ASSERT_EQ(dlg.MainPage->count(), 3);
    EXPECT_EQ(dlg.MainPage->tabText(0), QStringLiteral("企业信息设置"));
    EXPECT_EQ(dlg.MainPage->tabText(1), QStringLiteral("小数点设置"));
    EXPECT_EQ(dlg.MainPage->tabText(2), QStringLiteral("系统参数"));
    EXPECT_EQ(dlg.MainPage->currentIndex(), 0);
    EXPECT_EQ(dlg.edtCompanyName->text(), QStringLiteral("原公司"));
    EXPECT_EQ(dlg.edtCompanyPhone->text(), QStringLiteral("110"));

    // The window is shown so that each tab loads when it becomes current.
    dlg.show();
    dlg.edtCompanyName->setText(QStringLiteral("新公司"));
    dlg.MainPage->setCurrentIndex(TfrmSysSet::TabDecimals);
    dlg.cbbPrice->setCurrentIndex(0);
    dlg.MainPage->setCurrentIndex(TfrmSysSet::TabOptions);
    EXPECT_TRUE(dlg.chkSysTip->isChecked());
    dlg.chkSysTip->setChecked(false);
    dlg.cbbFontSize->setCurrentText(QStringLiteral("大号"));
    // The save happens with the options tab current.
    dlg.btnSave->click();

    // A single message, after which the dialog is accepted and closed.
    EXPECT_EQ(rec_.texts(), QStringList{kSettingsSaved});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    const IniFile ini(sysSetPath());
    // The unticked box is saved as SysTip=1. The price format and the company name changed on
    // other tabs keep their stored values.
    EXPECT_EQ(ini.readString(cfg::SysSet, QStringLiteral("SysTip")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(cfg::SysSet, QStringLiteral("FontSize")), QStringLiteral("8"));
    EXPECT_EQ(ini.readString(cfg::FloatSet, QStringLiteral("PriceSet")), QStringLiteral("0.00"));
    EXPECT_EQ(loadCompany(db()).name, QStringLiteral("原公司"));
    EXPECT_EQ(gCompanyName, QStringLiteral("原公司"));
}

TEST_P(SysSetWindowTest, TabsLoadWhenShownAndAnEmptyNameKeepsTheWindowOpen) {
    // Stored before the window opens, so the decimals tab shows a count of 3 when it loads.
    IniFile::write(sysSetPath(), cfg::FloatSet, QStringLiteral("CountSet"), QStringLiteral("0.000"));
    TfrmSysSet dlg(db());
    dlg.show();

    // A company edit changed and left is read again when its tab comes back.
    dlg.edtCompanyName->setText(QStringLiteral("未保存"));
    dlg.MainPage->setCurrentIndex(TfrmSysSet::TabDecimals);
    EXPECT_EQ(dlg.cbbCount->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dlg.cbbPrice->currentText(), QStringLiteral("2"));
    // The place counts can only be picked from the list, not typed.
    EXPECT_FALSE(dlg.cbbCount->isEditable());
    dlg.MainPage->setCurrentIndex(TfrmSysSet::TabCompany);
    EXPECT_EQ(dlg.edtCompanyName->text(), QStringLiteral("原公司"));

    // A blank name and a new phone are saved with the company tab current.
    dlg.edtCompanyName->setText(QStringLiteral("  "));
    dlg.edtCompanyPhone->setText(QStringLiteral("120"));
    dlg.btnSave->click();
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_EQ(rec_.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(rec_.messages[0].caption, QStringLiteral("系统警告"));
    EXPECT_EQ(rec_.messages[0].text, kCompanyNameEmpty);
    // The window stays open with the name focused, and the phone was not written.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.edtCompanyName);
    EXPECT_EQ(loadCompany(db()).phone, QStringLiteral("110"));

    // Once the name is corrected, the same save writes both the name and the phone, and applies
    // the globals.
    dlg.edtCompanyName->setText(QStringLiteral("新公司"));
    rec_.clear();
    dlg.btnSave->click();
    EXPECT_EQ(rec_.texts(), QStringList{kSettingsSaved});
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(loadCompany(db()).phone, QStringLiteral("120"));
    EXPECT_EQ(gCompanyName, QStringLiteral("新公司"));
}

TEST_P(SysSetWindowTest, BackupFolderBoxAndChooser) {
    // An empty AutoDir is stored, so loading leaves the box empty.
    IniFile::write(sysSetPath(), QStringLiteral("sysset"), QStringLiteral("AutoDir"), QString());
    QStringList titles;
    QString answer;
    // Restores the original chooser when the test ends, even after an ASSERT returns early.
    struct Restore {
        TfrmSysSet::FolderChooser saved = TfrmSysSet::chooseFolder;
        ~Restore() { TfrmSysSet::chooseFolder = saved; }
    } restore;
    // The replacement records each title and returns answer; an empty answer stands for a
    // cancelled choice.
    TfrmSysSet::chooseFolder = [&](QWidget*, const QString& title, const QString&) {
        titles << title;
        return answer;
    };

    TfrmSysSet dlg(db());
    dlg.MainPage->setCurrentIndex(TfrmSysSet::TabOptions);
    EXPECT_FALSE(dlg.chkAutoBackup->isChecked());
    EXPECT_FALSE(dlg.edtAutoDir->isEnabled());
    EXPECT_TRUE(dlg.edtAutoDir->text().isEmpty());  // loading does not fill it

    dlg.chkAutoBackup->setChecked(true);  // an empty folder gets the default
    EXPECT_TRUE(dlg.edtAutoDir->isEnabled());
    EXPECT_EQ(dlg.edtAutoDir->text(), gAppPath + QStringLiteral("Backup"));

    // A cancelled choice keeps the folder already in the box.
    answer = QString();  // cancelled: the folder stays
    dlg.btnDir->click();
    EXPECT_EQ(dlg.edtAutoDir->text(), gAppPath + QStringLiteral("Backup"));
    answer = QStringLiteral("/mnt/usb/jxc");
    dlg.btnDir->click();
    EXPECT_EQ(dlg.edtAutoDir->text(), QStringLiteral("/mnt/usb/jxc"));
    // Both clicks asked with the same title.
    EXPECT_EQ(titles, QStringList(2, QStringLiteral("自动备份目录选择")));

    // The save writes the chosen folder and AutoBackup=1, and sets gBackupDir.
    dlg.btnSave->click();
    EXPECT_EQ(IniFile(sysSetPath()).readString(cfg::SysSet, QStringLiteral("AutoDir")), QStringLiteral("/mnt/usb/jxc"));
    EXPECT_EQ(IniFile(sysSetPath()).readString(cfg::SysSet, QStringLiteral("AutoBackup")), QStringLiteral("1"));
    EXPECT_EQ(gBackupDir, QStringLiteral("/mnt/usb/jxc"));
}

JXC_INSTANTIATE_ENGINES(SysSetWindowTest);

TEST(SystemOptions, UnwritableFileIsReportedAndLeavesTheGlobals) {
    TempHome home(false);
    // Both saves write SysSet.ini under gAppPath, and that folder does not exist.
    gAppPath = home.path() + QStringLiteral("missing/folder/");  // SysSet.ini cannot be written there
    gPriceFormat = QStringLiteral("0.00");
    gFontSize = 8;
    SystemOptions o;
    o.fontSize = 16;
    // Each save fails with an Error text starting with the prefix, and neither failed save touches
    // the globals set above.
    const Outcome outcomes[] = {saveDecimals({0, 0, 0}), saveSystemOptions(o)};
    for (const Outcome& out : outcomes) {
        EXPECT_EQ(out.kind, Outcome::Error);
        EXPECT_TRUE(out.text.startsWith(QStringLiteral("保存失败，错误信息："))) << out.text.toStdString();
    }
    EXPECT_EQ(gPriceFormat, QStringLiteral("0.00"));
    EXPECT_EQ(gFontSize, 8);
}
