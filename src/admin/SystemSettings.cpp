/*
 * Loads and saves the settings window's three stores: the company row of ZlCompany through the
 * database, and the decimal formats and workstation options of SysSet.ini through IniFile.
 * saveCompany rewrites the whole table in one transaction so that its first row carries the new
 * values, then updates the connection's session. The ini savers first turn the edited values into
 * their stored form (format strings, a clamped font size, trimmed text), and turn a failed file
 * write into an error outcome naming the file.
 */
#include "admin/SystemSettings.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "session/Config.h"
#include "session/IniFile.h"

#include <QHash>
#include <QVariantMap>

#include <vector>

namespace {

// Trimmed, and never null: a null QString would be bound as NULL.
QString clean(const QString& s) {
    QString t = s.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// ZlCompany has no key; its rows are told apart by the engine's row address.
// The smallest address is "the first row" for reading and writing alike.
QString rowAddress(const Database& db) {
    return db.engine() == Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
}

// The error text names the settings file path and the ini reader's own error string.
Outcome iniFailed(const IniFile& ini) {
    return Outcome::error(QStringLiteral("保存失败，错误信息：") + sysSetPath() + QStringLiteral(": ") +
                          ini.errorString());
}

}  // namespace

// ---- Company ---------------------------------------------------------------

CompanyInfo loadCompany(const Database& db) {
    const QString addr = rowAddress(db);
    // Ordering by the row address with LIMIT 1 picks the same row that saveCompany treats as
    // first.
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompanyName, CompanyAddr, CompanyMan, CompanyPhone, CompanyFax, "
                                         "CompanyEMail, CompanyYB, CompanyUrl, CompanyNote FROM ZlCompany ORDER BY ") +
                          addr + QStringLiteral(" LIMIT 1"));
    CompanyInfo c;
    // An empty table gives a CompanyInfo whose every field is empty.
    if (!q.next()) return c;
    auto v = [&q](int i) { return q.value(i).toString().trimmed(); };
    c.name = v(0);
    c.addr = v(1);
    c.man = v(2);
    c.phone = v(3);
    c.fax = v(4);
    c.email = v(5);
    c.postCode = v(6);
    c.url = v(7);
    c.note = v(8);
    return c;
}

Outcome saveCompany(const Database& db, const CompanyInfo& info) {
    // Column (lower case) → trimmed value.
    const QHash<QString, QString> edits{
        {QStringLiteral("companyname"), clean(info.name)},   {QStringLiteral("companyaddr"), clean(info.addr)},
        {QStringLiteral("companyman"), clean(info.man)},     {QStringLiteral("companyphone"), clean(info.phone)},
        {QStringLiteral("companyfax"), clean(info.fax)},     {QStringLiteral("companyemail"), clean(info.email)},
        {QStringLiteral("companyyb"), clean(info.postCode)}, {QStringLiteral("companyurl"), clean(info.url)},
        {QStringLiteral("companynote"), clean(info.note)},
    };
    // The check runs on the cleaned value, so a name of only spaces is refused as well, before any
    // write.
    if (edits.value(QStringLiteral("companyname")).isEmpty())
        return Outcome::warning(kCompanyNameEmpty, QStringLiteral("edtCompanyName"));

    try {
        Transaction tx(db);
        // Two workstations saving into an empty table must not both insert.
        if (db.engine() == Engine::Postgres)
            db.exec(QStringLiteral("LOCK TABLE ZlCompany IN SHARE ROW EXCLUSIVE MODE"));

        // The table has no key, and PostgreSQL moves an updated row to the
        // end of the table, which would make another row "first". So the
        // rows are written again in their order, the first with the new
        // values; normally there is one row, or none yet.
        const TableDef* table = findTable(QStringLiteral("ZlCompany"));
        // Columns come from the schema definition, and each gets a positional placeholder, so the
        // third column is bound as :c2.
        QStringList columns, params;
        for (const ColumnDef& c : table->columns) {
            columns << QString::fromLatin1(c.name);
            params << QStringLiteral(":c") + QString::number(params.size());
        }
        std::vector<QVariantMap> rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM ZlCompany ORDER BY ") + rowAddress(db));
        while (q.next()) {
            QVariantMap row;
            // Every column is kept, including those the window does not edit, so rewriting a row
            // loses none of its values.
            for (int i = 0; i < columns.size(); ++i) row.insert(params[i], q.value(i));
            rows.push_back(row);
        }
        // Releases the open result set before the DELETE runs on the same connection.
        q.finish();
        // For an empty table a row of all NULLs is added; the edits below fill only the company
        // columns, and the others stay NULL.
        if (rows.empty()) {
            QVariantMap row;
            for (const QString& param : params) row.insert(param, QVariant());
            rows.push_back(row);
        }
        for (int i = 0; i < columns.size(); ++i) {
            // The lowercased schema name is looked up in the edits; only the front row receives
            // new values, and the later rows are written back as read.
            const auto edited = edits.constFind(columns[i].toLower());
            if (edited != edits.constEnd()) rows.front().insert(params[i], edited.value());
        }

        // Delete-and-reinsert in read order, within the transaction, leaves the edited row first
        // and the remaining rows after it in their old order.
        db.exec(QStringLiteral("DELETE FROM ZlCompany"));
        const QString insert = QStringLiteral("INSERT INTO ZlCompany (") + columns.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
        for (const QVariantMap& row : rows) db.exec(insert, row);
        tx.commit();
    } catch (const DbError& e) {
        // Returning here skips the session update, so a failed save leaves the login state as it
        // was.
        return Outcome::error(QStringLiteral("保存失败，错误信息：") + e.message());
    }

    // The session is read, changed and written back as a whole; only its company texts change.
    Session session = db.session();
    session.company = companyTexts(info);
    db.setSession(session);
    return Outcome::info(kSettingsSaved);
}

CompanyTexts companyTexts(const CompanyInfo& info) {
    return {clean(info.name), clean(info.addr), clean(info.phone), clean(info.fax), clean(info.man), clean(info.email)};
}

// ---- Number display formats --------------------------------------------------

QString decimalFormat(int places) {
    // Out-of-range places are clamped: 7 gives "0.0000" and -1 gives "0.".
    return QStringLiteral("0.") + QString(qBound(0, places, 4), QLatin1Char('0'));
}

int decimalPlaces(const QString& format) {
    const int dot = format.indexOf(QLatin1Char('.'));  // 0-based; -1 when missing
    // "0.000": dot 1, length 5, so 5 − 2 = 3; "00" without a dot: dot −1, so 2 − 0 = 2; "0.00000"
    // gives 5, clamped to 4.
    return qBound(0, int(format.size()) - (dot + 1), 4);
}

DecimalSettings loadDecimals() {
    const IniFile ini(sysSetPath());
    DecimalSettings d;
    // A missing key falls back to its default, so a fresh file reads as 2, 0 and 2 places.
    d.price = decimalPlaces(ini.readString(cfg::FloatSet, QStringLiteral("PriceSet"), QStringLiteral("0.00")));
    d.count = decimalPlaces(ini.readString(cfg::FloatSet, QStringLiteral("CountSet"), QStringLiteral("0.")));
    d.money = decimalPlaces(ini.readString(cfg::FloatSet, QStringLiteral("MoneySet"), QStringLiteral("0.00")));
    return d;
}

NumberFormats numberFormats(const DecimalSettings& d) {
    return {decimalFormat(d.price), decimalFormat(d.count), decimalFormat(d.money)};
}

Outcome saveDecimals(const DecimalSettings& d) {
    const NumberFormats f = numberFormats(d);
    IniFile ini(sysSetPath());
    ini.writeString(cfg::FloatSet, QStringLiteral("PriceSet"), f.price);
    ini.writeString(cfg::FloatSet, QStringLiteral("CountSet"), f.count);
    ini.writeString(cfg::FloatSet, QStringLiteral("MoneySet"), f.money);
    // On a failed write the error outcome is returned in place of the success message.
    if (!ini.save()) return iniFailed(ini);
    return Outcome::info(kSettingsSaved);
}

// ---- Workstation options ---------------------------------------------------

int fontSizeFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // " 12 " gives 12, "30" gives 22, and "abc" or an empty text gives 8.
    return ok ? qBound(kMinFontSize, n, kMaxFontSize) : kMinFontSize;
}

SystemOptions loadSystemOptions() {
    const SysSettings s = readSysSettings();
    SystemOptions o;
    o.outIfTip = s.outIfTip;
    o.ifZeroStock = s.ifZeroStock;
    o.noOutStock = s.noOutStock;
    o.startWarning = s.startWarning;
    o.ifLogin = s.ifLogin;
    o.autoBackup = s.autoBackup;
    o.autoDir = s.autoDir;
    o.showZero = s.showZero;
    // Clamped on loading too, so a hand-edited out-of-range value in the file still comes back
    // within 8–22.
    o.fontSize = qBound(kMinFontSize, s.fontSize, kMaxFontSize);
    o.showBlue = s.showBlue;
    o.showGreen = s.showGreen;
    o.ifCosPrice = s.ifCosPrice;
    o.autoSpCode = s.autoSpCode;
    o.autoEmpCode = s.autoEmpCode;
    o.autoCusCode = s.autoCusCode;
    o.savedPopPrint = s.savedPopPrint;
    o.saveAndSh = s.saveAndSh;
    o.ime = s.ime;
    o.sameRec = s.sameRec;
    // The stored SysTip flag means "hide", so it is inverted into showSysTip.
    o.showSysTip = !s.sysTip;
    return o;
}

SystemOptions storedOptions(const SystemOptions& o) {
    SystemOptions stored = o;
    // Brings the font size into range and trims both text options, so the check and the write both
    // see the stored form.
    stored.fontSize = qBound(kMinFontSize, o.fontSize, kMaxFontSize);
    stored.autoDir = clean(o.autoDir);
    stored.ime = clean(o.ime);
    return stored;
}

Outcome saveSystemOptions(const SystemOptions& options) {
    // The checks below run on these trimmed values, so surrounding spaces never trigger a warning;
    // only characters inside the text do.
    const SystemOptions o = storedOptions(options);
    const int fontSize = o.fontSize;
    const QString& autoDir = o.autoDir;
    const QString& ime = o.ime;
    // One line of SysSet.ini each: a line break would write keys of its own.
    if (!IniFile::isWritableValue(autoDir))
        return Outcome::warning(QStringLiteral("备份目录不能包含换行符或控制字符。"), QStringLiteral("edtAutoDir"));
    if (!IniFile::isWritableValue(ime))
        return Outcome::warning(QStringLiteral("输入法名称不能包含换行符或控制字符。"), QStringLiteral("cbbIME"));

    // The file is opened only after both checks pass, so a refused value writes no option at all.
    IniFile ini(sysSetPath());
    const QString& s = cfg::SysSet;
    // Writes each boolean option to the [SysSet] section under its fixed key.
    auto flag = [&](const char* key, bool on) { ini.writeBool(s, QString::fromLatin1(key), on); };
    flag("OutIfTip", o.outIfTip);
    flag("IfZeroStock", o.ifZeroStock);
    flag("NoOutStock", o.noOutStock);
    flag("StartWarning", o.startWarning);
    flag("IfLogin", o.ifLogin);
    flag("AutoBackup", o.autoBackup);
    ini.writeString(QStringLiteral("sysset"), QStringLiteral("AutoDir"), autoDir);
    flag("ShowZero", o.showZero);
    ini.writeInteger(s, QStringLiteral("FontSize"), fontSize);
    flag("ShowBlue", o.showBlue);
    flag("ShowGreen", o.showGreen);
    flag("IfCosPrice", o.ifCosPrice);
    flag("AutoSpCode", o.autoSpCode);
    flag("AutoEmpCode", o.autoEmpCode);
    flag("AutoCusCode", o.autoCusCode);
    flag("SavedPopPrint", o.savedPopPrint);
    flag("SaveAndSh", o.saveAndSh);
    ini.writeString(s, QStringLiteral("IME"), ime);
    flag("SameRec", o.sameRec);
    // Stored inverted, matching the inversion in loadSystemOptions.
    flag("SysTip", !o.showSysTip);
    if (!ini.save()) return iniFailed(ini);
    return Outcome::info(kSettingsSaved);
}
