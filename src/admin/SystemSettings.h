#pragma once
// What the settings window edits: the own company (first row of ZlCompany,
// printed as the header of every report), the number of decimals shown for
// prices, quantities and money, and the workstation options of SysSet.ini.
// Each save writes its store; the settings window then applies the saved
// values to the login state (the connection's session and the globals), so
// the change takes effect at once.
#include "data/Outcome.h"
#include "data/Session.h"

#include <QString>

class Database;

// The message every successful save of the settings window ends with.
inline const QString kSettingsSaved = QStringLiteral("参数已更改成功！");
// Refusal of an empty company name; the name is every report's title.
inline const QString kCompanyNameEmpty = QStringLiteral("企业名称不能为空，这里将作为所有报表的标题信息打印。");

// ---- Company ---------------------------------------------------------------

struct CompanyInfo {
    QString name;      // CompanyName
    QString addr;      // CompanyAddr
    QString man;       // CompanyMan (contact person)
    QString phone;     // CompanyPhone
    QString fax;       // CompanyFax
    QString email;     // CompanyEMail
    QString postCode;  // CompanyYB
    QString url;       // CompanyUrl
    QString note;      // CompanyNote
};

// The first row of ZlCompany with every value trimmed; all empty when the
// table has no row. "First" is the storage order (rowid / ctid), the same row
// saveCompany() writes. Throws DbError.
CompanyInfo loadCompany(const Database& db);

// Writes the trimmed values into the first row of ZlCompany, or a new row
// when the table is empty, in one transaction; then copies name, address,
// contact, phone, fax and e-mail into the company texts of the connection's
// session.
// An empty name: warning kCompanyNameEmpty focused on "edtCompanyName",
// nothing written. A database failure: error "保存失败，错误信息：" + the
// database's message, session unchanged. Success: info kSettingsSaved.
Outcome saveCompany(const Database& db, const CompanyInfo& info);
// The company texts of the login state as saveCompany stores them (trimmed).
CompanyTexts companyTexts(const CompanyInfo& info);

// ---- Number display formats --------------------------------------------------

// "0." followed by `places` zeros (0 → "0.", 2 → "0.00"); places outside 0–4
// are brought into that range.
QString decimalFormat(int places);
// The places a stored format shows: its length minus the (1-based) position
// of its "." ("0.000" → 3, "0." → 0); a format without "." counts its whole
// length. The result is kept within 0–4, the choices the window offers.
int decimalPlaces(const QString& format);

struct DecimalSettings {
    int price = 2;  // FloatSet/PriceSet, default "0.00"
    int count = 0;  // FloatSet/CountSet, default "0."
    int money = 2;  // FloatSet/MoneySet, default "0.00"
};

DecimalSettings loadDecimals();
// Writes the three formats to [FloatSet]. Info kSettingsSaved, or an error
// when SysSet.ini cannot be written.
Outcome saveDecimals(const DecimalSettings& d);
// The formats saveDecimals writes.
NumberFormats numberFormats(const DecimalSettings& d);

// ---- Workstation options ---------------------------------------------------

struct SystemOptions {
    bool outIfTip = false;      // 退出系统时不显示提示信息框 (stored only)
    bool ifZeroStock = false;   // 不允许负库存 (stored only)
    bool noOutStock = false;    // warn when a stock-out exceeds the stock
    bool startWarning = false;  // stock limit warning at start
    bool ifLogin = false;       // login pre-fills the last operator
    bool autoBackup = false;    // 设置备份目录 (stored only; enables the folder edit)
    QString autoDir;            // folder of the backup before exit
    bool showZero = false;
    int fontSize = 8;           // grid font size, 8–22
    bool showBlue = false;
    bool showGreen = false;
    bool ifCosPrice = false;
    bool autoSpCode = true;
    bool autoEmpCode = true;
    bool autoCusCode = true;
    bool savedPopPrint = false;
    bool saveAndSh = false;
    QString ime;                // input method name, empty = the first one
    bool sameRec = false;
    bool showSysTip = true;     // 显示系统提醒信息: SysTip stores the inverse
};

// The grid font sizes the window offers.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 22;
// The font size a typed text stands for: 8 when it is not a whole number,
// otherwise the number brought into 8–22.
int fontSizeFromText(const QString& text);

// Every option with its reader's default (AutoDir: the program folder + "Backup").
SystemOptions loadSystemOptions();
// The options as saveSystemOptions stores them: AutoDir and IME trimmed, the
// font size kept within 8–22.
SystemOptions storedOptions(const SystemOptions& o);
// Writes every option, as storedOptions gives them, to [SysSet] (AutoDir
// through the section name "sysset", which is the same section; SysTip as
// the inverse of showSysTip). Info kSettingsSaved, or an error when
// SysSet.ini cannot be written; a warning when the folder or the input
// method holds a line break or a control character.
Outcome saveSystemOptions(const SystemOptions& o);
