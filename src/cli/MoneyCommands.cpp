/*
 * Runs the command-line forms of the opening-balance records, the advance bills and the bank
 * accounts through the same money services the windows use. Each command is first checked by a
 * Check function, which returns 2 with a reason. It is then run by a Run function, which returns 0
 * on success or 1 through refused with the first refusal text. Adding or editing reads a JSON
 * record file. An edit lays the file's fields over the stored row so the checks see a whole
 * record, but the save receives only the file's fields. The columns the program fills itself are
 * passed to ReadRecordFile, and any the file held are named afterwards in a note on err.
 */
#include "cli/MoneyCommands.h"

#include "cli/BillCommands.h"
#include "admin/Operators.h"
#include "data/DataServices.h"
#include "data/Schema.h"
#include "money/Advances.h"
#include "money/BankAccounts.h"
#include "money/Openings.h"

#include <QTextStream>

namespace {

// Matches INIT in any letter case and with surrounding spaces. Every other kind word, YSYF
// included, is not an opening balance.
bool isInit(const QString& kind) { return kind.trimmed().compare(QLatin1String("INIT"), Qt::CaseInsensitive) == 0; }

// Writes the refusal to err and returns exit code 1, so a caller can report and return in one
// statement.
int refused(const QString& text, QTextStream& err) {
    err << "jxc-admin: " << text << '\n';
    return 1;
}

// Warns, without failing, about columns the record file gave that the program sets itself. Nothing
// is printed when the list is empty. It is called only after a successful save.
void note(const QStringList& unused, QTextStream& err) {
    if (!unused.isEmpty())
        err << "jxc-admin: note: " << unused.join(QStringLiteral(", ")) << " in the file not used; the program sets "
            << (unused.size() == 1 ? "it" : "them") << '\n';
}

// The partner and the account a record names must be on file.
QString missingReference(const Database& db, const QString& partner, const QVariant& bank) {
    // An empty partner code is not checked, so records without a partner pass. A code that is
    // given must exist in ZlCustom.CusCode.
    if (!partner.isEmpty() && !HaveValue(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), partner))
        return QStringLiteral("no partner with code ") + partner;
    // A bank value that is missing or null is skipped. Otherwise it is read as an integer and
    // looked up by ZlBank.iID, so a BankID of 3 needs a ZlBank row whose iID is 3.
    if (bank.isValid() && !bank.isNull() &&
        !db.exec(QStringLiteral("SELECT 1 FROM ZlBank WHERE iID = :id"), {{QStringLiteral(":id"), bank.toInt()}}).next())
        return QStringLiteral("no bank account with iID ") + bank.toString();
    // An empty string means every named reference was found.
    return {};
}

// An absent column gives an empty string, so one isEmpty test covers both missing and blank
// values.
QString text(const QVariantMap& r, const char* column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// words[0] is the command. words[3] is the record's number for show and delete, or the JSON file
// for add and edit. The words are expected to have passed CheckMoneyRecordArguments.
int openingCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err) {
    const QString& command = words[0];
    const QString& target = words[3];
    // Dereferenced without a test, so the schema must define ZlInitMoney.
    const TableDef& table = *findTable(QStringLiteral("ZlInitMoney"));
    if (command == QLatin1String("show")) {
        const std::optional<QVariantMap> r = money::LoadOpening(db, target);
        if (!r) return refused(money::kOpeningNoRow, err);
        out << RecordJson(table, *r);
        return 0;
    }
    if (command == QLatin1String("delete")) {
        const Outcome o = money::DeleteOpening(db, target);
        return o.failed() ? refused(o.text, err) : 0;
    }
    QString error;
    QStringList unused;
    // These are the columns the program sets itself. ReadRecordFile reports through unused any of
    // them that the file held.
    static const QStringList program = {"GetedMoney", "IsSH", "SHMan", "OperMan", "InputDate", "LastDate"};
    std::optional<QVariantMap> r = ReadRecordFile(table, target, program, &error, &unused);
    if (!r) return refused(error, err);
    const bool adding = command == QLatin1String("add");
    if (adding) {
        const int type = r->value(QStringLiteral("BillType")).toInt();
        // A new record must name its side. Any other BillType, including a missing one read as 0,
        // is refused before the database is touched.
        if (type != money::kOpeningReceivable && type != money::kOpeningPayable)
            return refused(target + QStringLiteral(": BillType is 1 (receivable) or 2 (payable)"), err);
        const QString code = text(*r, "BillCode");
        // A bill number is optional when adding, and the save can then return one through &code. A
        // number that is given must start with the side's prefix, in any letter case.
        if (!code.isEmpty() && !code.startsWith(money::openingTexts(type).prefix, Qt::CaseInsensitive))
            return refused(QStringLiteral("bill number %1 does not start with %2").arg(code, money::openingTexts(type).prefix), err);
    } else if (text(*r, "BillCode").isEmpty()) {
        // An edit finds its record only by BillCode, so the file's header must carry it.
        return refused(target + QStringLiteral(": the header needs the BillCode of the record to change"), err);
    }
    QVariantMap checked = *r;
    // For an edit, the stored row is overlaid with the file's fields, with the file winning where
    // both have a column. A file that names only the changed columns is therefore still checked as
    // a whole record.
    if (!adding) {
        const std::optional<QVariantMap> stored = money::LoadOpening(db, text(*r, "BillCode"));
        if (!stored) return refused(money::kOpeningNoRow, err);
        checked = *stored;
        for (auto it = r->cbegin(); it != r->cend(); ++it) checked.insert(it.key(), it.value());
    }
    const Outcome check = money::CheckOpening(db, checked, adding);
    if (check.failed()) return refused(check.text, err);
    // The partner code comes from the merged record. Opening balances carry no bank, so an invalid
    // QVariant skips the bank check.
    const QString missing = missingReference(db, text(checked, "UnitCode"), {});
    if (!missing.isEmpty()) return refused(missing, err);
    QString code = text(*r, "BillCode");
    // The save gets the file's fields, not the merged map. On add, SaveNewOpening may set code to
    // the number it assigned, and that number is what gets printed.
    const Outcome saved = adding ? money::SaveNewOpening(db, *r, &code) : money::SaveEditedOpening(db, *r);
    if (saved.failed()) return refused(saved.text, err);
    note(unused, err);
    // The saved record's number is the only stdout output of a successful add or edit.
    out << code << '\n';
    return 0;
}

// Follows the same flow as openingCommand for the advance bills, and adds audit and unaudit.
int advanceCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err) {
    const QString& command = words[0];
    const QString& target = words[3];
    const TableDef& table = *findTable(QStringLiteral("YSYFMoney"));
    if (command == QLatin1String("show")) {
        const std::optional<QVariantMap> r = money::LoadAdvance(db, target);
        // Without a stored row the side is unknown, so the receipt kind's no-row text is used.
        if (!r) return refused(money::advanceTexts(money::kAdvanceReceipt).noRow, err);
        out << RecordJson(table, *r);
        return 0;
    }
    if (command == QLatin1String("delete")) {
        const Outcome o = money::DeleteAdvance(db, target);
        return o.failed() ? refused(o.text, err) : 0;
    }
    if (command == QLatin1String("audit") || command == QLatin1String("unaudit")) {
        const std::optional<QVariantMap> stored = money::LoadAdvance(db, target);
        // The stored row's BillType picks the receipt or payment texts for the outcome. A missing
        // row falls back to receipt, and the audit call still reports its own result.
        const int type = stored ? stored->value(QStringLiteral("BillType")).toInt() : money::kAdvanceReceipt;
        const bool audit = command == QLatin1String("audit");
        const bills::StateChange c = audit ? money::AuditAdvance(db, target) : money::UnauditAdvance(db, target);
        const Outcome o = audit ? money::AdvanceAuditOutcome(type, c) : money::AdvanceUnauditOutcome(type, c);
        // Any result other than Done is a refusal that shows the side's text. On success the same
        // outcome text goes to stdout instead.
        if (c.result != bills::StateChange::Done) return refused(o.text, err);
        out << o.text << '\n';
        return 0;
    }
    QString error;
    QStringList unused;
    static const QStringList program = {"ISSH", "SHMan", "OperMan"};
    std::optional<QVariantMap> r = ReadRecordFile(table, target, program, &error, &unused);
    if (!r) return refused(error, err);
    const bool adding = command == QLatin1String("add");
    QVariantMap checked = *r;
    if (adding) {
        const int type = r->value(QStringLiteral("BillType")).toInt();
        if (type != money::kAdvanceReceipt && type != money::kAdvancePayment)
            return refused(target + QStringLiteral(": BillType is 1 (advance receipt) or 2 (advance payment)"), err);
        const QString code = text(*r, "BillCode");
        if (!code.isEmpty() && !code.startsWith(money::advanceTexts(type).prefix, Qt::CaseInsensitive))
            return refused(QStringLiteral("bill number %1 does not start with %2").arg(code, money::advanceTexts(type).prefix), err);
    } else {
        if (text(*r, "BillCode").isEmpty()) return refused(target + QStringLiteral(": the header needs the BillCode of the bill to change"), err);
        const std::optional<QVariantMap> stored = money::LoadAdvance(db, text(*r, "BillCode"));
        if (!stored) return refused(money::advanceTexts(money::kAdvanceReceipt).noRow, err);
        // An audited bill is refused before any check runs, with the window's cannot-edit text.
        if (stored->value(QStringLiteral("ISSH")).toBool()) return refused(money::kAdvanceCannotEdit, err);
        checked = *stored;
        for (auto it = r->cbegin(); it != r->cend(); ++it) checked.insert(it.key(), it.value());
    }
    const Outcome check = money::CheckAdvance(db, checked, adding);
    if (check.failed()) return refused(check.text, err);
    // The partner code and the bank account are both read from the merged record, so a BankID kept
    // from the stored row is verified as well.
    const QString missing = missingReference(db, text(checked, "CusCode"), checked.value(QStringLiteral("BankID")));
    if (!missing.isEmpty()) return refused(missing, err);
    QString code = text(*r, "BillCode");
    const Outcome saved = adding ? money::SaveNewAdvance(db, *r, &code) : money::SaveEditedAdvance(db, *r);
    if (saved.failed()) return refused(saved.text, err);
    note(unused, err);
    out << code << '\n';
    return 0;
}

}  // namespace

// Lets the bill dispatcher send INIT and YSYF to these commands instead of to the bill kinds
// table.
bool IsMoneyRecordKind(const QString& kind) {
    return isInit(kind) || kind.trimmed().compare(QLatin1String("YSYF"), Qt::CaseInsensitive) == 0;
}

// Expects at least four words: the command, the kind, the account set's name, and the file or
// number.
int CheckMoneyRecordArguments(const QStringList& words, QTextStream& err) {
    const QString& command = words[0];
    // These records have no lines, so delete-line is refused for both kinds.
    if (command == QLatin1String("delete-line")) {
        err << "jxc-admin: bill delete-line: " << words[1] << " has no lines\n";
        return 2;
    }
    // Opening balances are saved audited, so audit and unaudit are refused for INIT only.
    if (isInit(words[1]) && (command == QLatin1String("audit") || command == QLatin1String("unaudit"))) {
        err << "jxc-admin: bill " << command << ": an opening balance (INIT) is audited when saved and has no "
            << command << "\n";
        return 2;
    }
    if (words[2].trimmed().isEmpty() || words[3].trimmed().isEmpty()) {
        err << "jxc-admin: bill " << command << ": empty argument\n";
        return 2;
    }
    return 0;
}

int RunMoneyRecordCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err) {
    // Every kind other than INIT goes to the advance commands, so callers must test
    // IsMoneyRecordKind first.
    return isInit(words[1]) ? openingCommand(words, db, out, err) : advanceCommand(words, db, out, err);
}

int CheckBankArguments(const QStringList& words, QTextStream& err) {
    static const QStringList commands = {"add", "delete", "recompute"};
    if (words.isEmpty() || !commands.contains(words[0])) {
        err << "jxc-admin: bank needs one of add, delete, recompute\n";
        return 2;
    }
    // recompute takes only NAME, while add and delete also take FILE.json or ID. So "delete NAME
    // 7" has three words and passes, while "recompute NAME X" has three words and is refused.
    const int size = words[0] == QLatin1String("recompute") ? 2 : 3;
    if (words.size() != size || words[1].trimmed().isEmpty()) {
        err << "jxc-admin: bank " << words[0] << " needs NAME"
            << (words[0] == QLatin1String("add") ? " FILE.json" : words[0] == QLatin1String("delete") ? " ID" : "") << '\n';
        return 2;
    }
    if (words[0] == QLatin1String("delete")) {
        bool ok = false;
        // The ID must parse as an integer, so 7 passes, while x or 7a is refused with exit code 2.
        words[2].toInt(&ok);
        if (!ok) {
            err << "jxc-admin: bank delete: ID is the account's iID, a whole number\n";
            return 2;
        }
    }
    return 0;
}

int RunBankCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err) {
    // The session is set as the administrator before any write. It uses the operator's stored name
    // when there is one and kAdminName otherwise.
    const std::optional<OperatorRow> admin = findOperator(db, kAdminCode);
    db.setSession({kAdminCode, admin && !admin->name.isEmpty() ? admin->name : kAdminName});
    const QString& command = words[0];
    if (command == QLatin1String("recompute")) {
        const Outcome o = money::RecomputeBankBalances(db);
        if (o.failed()) return refused(o.text, err);
        out << o.text << '\n';
        return 0;
    }
    if (command == QLatin1String("delete")) {
        bool deleted = false;
        // DeleteBank finding no row is not a failure of the call itself. In that case deleted
        // stays false and the command refuses with the no-row text.
        const Outcome o = money::DeleteBank(db, words[2].toInt(), {}, &deleted);
        if (o.failed()) return refused(o.text, err);
        if (!deleted) return refused(money::kBankNoRow, err);
        return 0;
    }
    QString error;
    QStringList unused;
    // The program sets iID and the balance itself, so they are listed here and any file value for
    // them is only noted.
    static const QStringList program = {"iID", "BankMoney", "OperMan", "InputDate", "LastDate"};
    const std::optional<QVariantMap> r = ReadRecordFile(*findTable(QStringLiteral("ZlBank")), words[2], program, &error, &unused);
    if (!r) return refused(error, err);
    // Every field is handed over as trimmed text, the opening amount included. CheckBank then
    // validates them.
    const money::BankInput in{text(*r, "BankName"), text(*r, "BankCode"), text(*r, "BankMan"),
                              text(*r, "BankAddr"), text(*r, "BankInitMoney"), text(*r, "BankNote")};
    const Outcome check = money::CheckBank(db, in, true);
    if (check.failed()) return refused(check.text, err);
    const int id = money::AddBank(db, in);
    note(unused, err);
    // Prints the id that AddBank returned.
    out << id << '\n';
    return 0;
}
