/*
 * Turns the words of a jxc-admin bill command into calls on the bill store. CheckBillArguments
 * validates the words, and RunBillCommand, which takes them as already checked, sets the
 * administrator session and dispatches to add, edit, delete-line, show, audit, unaudit or delete;
 * it hands money kinds to the money-record commands. Files for add and edit pass through readJson,
 * readBillFile and valueFor, which match JSON keys to schema columns and convert each value to the
 * form a bill carries, and billJson writes the reverse for show. ReadRecordFile and RecordJson
 * apply the same rules to a single-record table, and RunImportTerminal builds a stock-take bill
 * from a terminal file. Argument errors exit 2, refusals from a file or the store exit 1, and
 * success exits 0.
 */
#include "cli/BillCommands.h"

#include "cli/MoneyCommands.h"
#include "admin/Operators.h"
#include "bills/BillStore.h"
#include "bills/StockTake.h"
#include "data/DataServices.h"
#include "data/Schema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

// The first word must be one of these. CheckBillArguments rejects any other word with exit code 2
// before RunBillCommand can run.
const QStringList kCommands = {"add", "edit", "audit", "unaudit", "delete", "delete-line", "show"};

// The kinds of the bill kinds table: the eight stock kinds and the four money bills.
const BillKind* commandKind(const QString& table) { return billKindByTable(table.trimmed()); }

// The column every line of the kind names: the product, the settled bill or the fee item.
QString lineKey(const BillKind& kind) {
    // Settlement lines are keyed by a settled bill's number and Fee lines by a fee item. Every
    // other shape falls through to the product code, and readBillFile refuses a line whose key
    // column is empty.
    switch (kind.shape) {
    case LineShape::Settlement: return QStringLiteral("BusBillCode");
    case LineShape::Fee: return QStringLiteral("FeeName");
    default: return QStringLiteral("SpCode");
    }
}

// The lookup result is dereferenced directly, so kind.table and kind.lineTable must name tables
// that the schema defines.
const TableDef& tableOf(const char* name) { return *findTable(QLatin1String(name)); }

// Header columns the program writes itself (the operator, the moments, the
// state, the totals of the lines): a file's values for them are not used.
bool programColumn(const QString& column) {
    // The list is built once, and the lookup ignores case, so "billqty" counts as BillQty.
    static const QStringList columns = {"OperMan", "InputDate", "LastDate", "IsSH", "SHMan", "IsOver", "IsPrint",
                                        "GetedMoney", "IsFp", "BillMoney", "BillQty"};
    return columns.contains(column, Qt::CaseInsensitive);
}

// Used only to make names and values stand out inside messages.
QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// One value of the file for its column, as the bill carries it: amounts and
// dates as text, whole numbers as int. Sets `why` when it does not fit.
QVariant valueFor(const ColumnDef& c, const QJsonValue& v, QString* why) {
    // A JSON null gives an invalid QVariant and sets no reason. The readers skip nulls before
    // calling this function, so a null means the column was not given.
    if (v.isNull()) return {};
    switch (c.type) {
    // Money and Qty values stay as trimmed text and are only checked with Fixed4::parse. For
    // example, "12.5" passes, but the bare JSON number 12.5 is refused. A blank string passes
    // unchecked and comes back empty.
    case ColType::Money:
    case ColType::Qty: {
        if (!v.isString()) {
            *why = QStringLiteral("amounts are decimal text in quotes, such as \"12.5\"");
            return {};
        }
        const QString text = v.toString().trimmed();
        if (!text.isEmpty() && !Fixed4::parse(text)) *why = quoted(v.toString()) + QStringLiteral(" is not a number");
        return text;
    }
    case ColType::Int:
    case ColType::AutoInc: {
        bool ok = false;
        int n = 0;
        if (v.isDouble()) {
            const double d = v.toDouble();
            // JSON numbers arrive as doubles, so a number is accepted only if it has no fraction
            // and fits a 32-bit int: 3.0 gives 3, while 3.5 or 3e10 set the reason. Strings go
            // through toInt after trimming, so " 42 " gives 42.
            ok = d == double(int(d)) && d >= -2147483648.0 && d <= 2147483647.0;
            n = int(d);
        } else if (v.isString()) {
            n = v.toString().trimmed().toInt(&ok);
        }
        if (!ok) *why = QStringLiteral("expected a whole number");
        return n;
    }
    case ColType::Date: {
        const QString text = v.isString() ? v.toString().trimmed() : QString();
        // Only the ten-character ISO form passes. A month or day written without its leading zero
        // is too short and is refused by the length test before parsing.
        if (text.size() != 10 || !QDate::fromString(text, Qt::ISODate).isValid())
            *why = QStringLiteral("expected a date YYYY-MM-DD");
        return text;
    }
    case ColType::DateTime:
        // Only the JSON type is checked here; the layout of the date-time text is not parsed.
        if (!v.isString()) *why = QStringLiteral("expected text YYYY-MM-DD HH:MM:SS");
        return v.toString();
    case ColType::Bool: {
        // true/false, 0/1, or the same as text
        const QString text = v.isString() ? v.toString().trimmed().toLower() : QString();
        if (v.isBool()) return v.toBool();
        if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1)) return v.toDouble() == 1;
        if (text == u"true" || text == u"1") return true;
        if (text == u"false" || text == u"0") return false;
        *why = QStringLiteral("expected true or false (or 1 or 0)");
        return {};
    }
    case ColType::Text:
        // The value must be a JSON string, so the number 7 sets the reason instead of becoming
        // "7".
        if (!v.isString()) *why = QStringLiteral("expected text in quotes");
        return v.toString();
    }
    // Reached only for a column type that no case above lists. The value is empty and no reason is
    // set.
    return {};
}

// The JSON document of a file; nullopt with the reason in `why`.
std::optional<QJsonDocument> readJson(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parsed);
    // The reason carries Qt's description of the parse error and its byte offset in the file.
    if (parsed.error != QJsonParseError::NoError) {
        *why = QStringLiteral("not valid JSON (%1 at byte %2)").arg(parsed.errorString()).arg(parsed.offset);
        return std::nullopt;
    }
    return doc;
}

// Reads a bill of `kind` from a JSON file. An error (malformed JSON, an
// unknown column, a value that does not fit its column) goes to `error`;
// header columns the program writes itself go to `unused`.
std::optional<Bill> readBillFile(const BillKind& kind, const QString& path, QString* error, QStringList* unused) {
    // Every message is prefixed with the file path and the lambda yields nullopt, so each return
    // through it stops the read at the first problem.
    auto fail = [&](const QString& text) {
        *error = path + QStringLiteral(": ") + text;
        return std::nullopt;
    };
    QString why;
    const std::optional<QJsonDocument> doc = readJson(path, &why);
    if (!doc) return fail(why);
    const QJsonObject root = doc->object();
    // The file must be an object holding an object "header" and an array "lines". Any other
    // top-level key is refused below, so a misspelt "line" stops the read instead of being
    // ignored.
    if (!doc->isObject() || !root.value(QStringLiteral("header")).isObject() || !root.value(QStringLiteral("lines")).isArray())
        return fail(QStringLiteral("expected {\"header\": {column: value, ...}, \"lines\": [{column: value, ...}, ...]}"));
    for (const QString& key : root.keys())
        if (key != QLatin1String("header") && key != QLatin1String("lines"))
            return fail(QStringLiteral("unknown key ") + quoted(key) + QStringLiteral(" (the file holds \"header\" and \"lines\")"));

    Bill b;
    b.kind = &kind;
    const TableDef& head = tableOf(kind.table);
    const QJsonObject header = root.value(QStringLiteral("header")).toObject();
    for (auto it = header.begin(); it != header.end(); ++it) {
        const ColumnDef* c = head.column(it.key());
        if (!c) return fail(QStringLiteral("%1 has no column %2").arg(QLatin1String(kind.table), quoted(it.key())));
        if (it.value().isNull()) continue;  // null is a column not given
        // The stored key is the schema's spelling of the column, so later lookups need only one
        // spelling.
        const QString name = QLatin1String(c->name);
        // Columns the program writes are listed in unused and dropped before conversion, so even a
        // malformed value for one of them does not fail the read.
        if (programColumn(name)) {
            *unused << name;
            continue;
        }
        QString why;
        const QVariant v = valueFor(*c, it.value(), &why);
        if (!why.isEmpty()) return fail(name + QStringLiteral(": ") + why);
        b.header.insert(name, v);
    }

    const TableDef& lineTable = tableOf(kind.lineTable);
    const QJsonArray lines = root.value(QStringLiteral("lines")).toArray();
    // Holds each line's Sh, whether it came from file order or from the line itself, so that
    // duplicates can be refused.
    QSet<int> numbers;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("line %1").arg(i + 1);
        if (!lines[i].isObject()) return fail(where + QStringLiteral(": expected an object {column: value, ...}"));
        const QJsonObject line = lines[i].toObject();
        BillLine l;
        // Example: if the first line gives Sh 2 and the second gives none, the second defaults to
        // 2 and is refused as used twice.
        l.sh = i + 1;  // file order unless the line gives its Sh
        for (auto it = line.begin(); it != line.end(); ++it) {
            const ColumnDef* c = lineTable.column(it.key());
            if (!c) return fail(QStringLiteral("%1: %2 has no column %3").arg(where, QLatin1String(kind.lineTable), quoted(it.key())));
            if (it.value().isNull()) continue;
            const QString name = QLatin1String(c->name);
            if (name == QLatin1String("BillCode"))
                return fail(where + QStringLiteral(": a line takes the bill's number; leave BillCode out of the lines"));
            QString why;
            const QVariant v = valueFor(*c, it.value(), &why);
            if (!why.isEmpty()) return fail(QStringLiteral("%1, %2: %3").arg(where, name, why));
            if (name == QLatin1String("Sh")) {
                // valueFor has already required a whole number here, so this check adds the lower
                // bound of 1.
                if (v.isNull() || v.toInt() < 1) return fail(where + QStringLiteral(", Sh: expected a line number from 1"));
                l.sh = v.toInt();
            } else {
                l.values.insert(name, v);
            }
        }
        // The key column chosen by lineKey must be non-empty. It is checked after all the columns
        // are read, so it may appear anywhere in the line object.
        if (l.value(lineKey(kind)).isEmpty()) return fail(where + QStringLiteral(": no ") + lineKey(kind));
        if (numbers.contains(l.sh)) return fail(QStringLiteral("%1: line number %2 is used twice").arg(where).arg(l.sh));
        numbers.insert(l.sh);
        b.lines << l;
    }
    // Lines are ordered by Sh rather than by file order; for example, lines given Sh 3, 1 and 2
    // come out as 1, 2, 3.
    std::sort(b.lines.begin(), b.lines.end(), [](const BillLine& x, const BillLine& y) { return x.sh < y.sh; });
    return b;
}

// ---------------------------------------------------------------- show

QString jsonText(const QJsonValue& v) {
    // The value is serialised inside a one-element compact array and the brackets are stripped,
    // which gives its JSON text with Qt's quoting and escaping. For example, the string ab becomes
    // "ab" with the quotes.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QJsonValue jsonValue(const ColumnDef& c, const QVariant& v) {
    // Missing or null values print as null. Int and Bool columns print as JSON numbers and
    // booleans, and everything else, including amounts and dates, prints as strings, which are the
    // forms valueFor accepts.
    if (!v.isValid() || v.isNull()) return QJsonValue::Null;
    switch (c.type) {
    case ColType::Int:
    case ColType::AutoInc: return v.toInt();
    case ColType::Bool: return v.toBool();
    default: return v.toString();
    }
}

// The columns of `table` in schema order as "Name": value pairs.
QStringList members(const TableDef& table, const QVariantMap& values, const QStringList& skip) {
    QStringList out;
    // Output follows the schema's column order, not the map's order. Columns absent from values
    // are left out rather than printed as null, and columns named in skip are dropped.
    for (const ColumnDef& c : table.columns) {
        const QString name = QLatin1String(c.name);
        if (skip.contains(name) || !values.contains(name)) continue;
        out << jsonText(name) + QStringLiteral(": ") + jsonText(jsonValue(c, values.value(name)));
    }
    return out;
}

QString billJson(const Bill& b) {
    // The document is assembled as text so the header keeps schema order with one column per line,
    // and each bill line stays on a single line.
    QString s = QStringLiteral("{\n  \"header\": {\n    ");
    s += members(tableOf(b.kind->table), b.header, {}).join(QStringLiteral(",\n    "));
    s += QStringLiteral("\n  },\n  \"lines\": [");
    QStringList lines;
    for (const BillLine& l : b.lines) {
        QVariantMap values = l.values;
        // Sh is held outside values, so it is put back for printing. BillCode is skipped because
        // readBillFile refuses it inside lines.
        values.insert(QStringLiteral("Sh"), l.sh);
        lines << QStringLiteral("\n    {") + members(tableOf(b.kind->lineTable), values, {QStringLiteral("BillCode")}).join(QStringLiteral(", ")) +
                     QLatin1Char('}');
    }
    s += lines.join(QLatin1Char(','));
    // With no lines the array closes as "lines": [] on the same line; otherwise the closing
    // bracket goes on its own line.
    s += lines.isEmpty() ? QStringLiteral("]\n}\n") : QStringLiteral("\n  ]\n}\n");
    return s;
}

// Prints a refusal of the store and gives exit code 1.
int refused(const QString& text, QTextStream& err) {
    // Every refusal from a file or from the store exits 1, which keeps it apart from argument
    // errors, which exit 2.
    err << "jxc-admin: " << text << '\n';
    return 1;
}

int addBill(const BillKind& kind, const QString& path, const Database& db, QTextStream& out, QTextStream& err) {
    QString error;
    QStringList unused;
    const std::optional<Bill> bill = readBillFile(kind, path, &error, &unused);
    if (!bill) return refused(error, err);
    // The store's own check runs before the number checks and the save, so a bill that fails it
    // writes nothing.
    const Outcome checked = bills::CheckBill(db, *bill, {});
    if (checked.failed()) return refused(checked.text, err);
    // A non-empty BillCode in the file is kept. Otherwise the code SaveNewBill returns through
    // code is the one printed.
    const bool keepNumber = !bill->code().isEmpty();
    // The program tells a bill's kind by the prefix of its number.
    if (keepNumber && !bill->code().startsWith(QLatin1String(kind.prefix), Qt::CaseInsensitive))
        return refused(QStringLiteral("bill number %1 does not start with %2").arg(bill->code(), QLatin1String(kind.prefix)), err);
    // A number that is already taken is reported in plain words before SaveNewBill is asked to
    // store it.
    if (keepNumber && HaveValue(db, QLatin1String(kind.table), QStringLiteral("BillCode"), bill->code()))
        return refused(QStringLiteral("bill number %1 is already taken").arg(bill->code()), err);
    QString code;
    const Outcome saved = bills::SaveNewBill(db, *bill, &code, keepNumber);
    if (saved.failed()) return refused(saved.text, err);
    // The note goes to err only after a successful save, so stdout holds nothing but the bill
    // number.
    if (!unused.isEmpty())
        err << "jxc-admin: note: " << unused.join(QStringLiteral(", ")) << " in the file not used; the program sets "
            << (unused.size() == 1 ? "it" : "them") << '\n';
    out << code << '\n';
    return 0;
}

// Saves the changes a file gives to a stored draft, as the window's "保存"
// does: the header's BillCode picks the bill; the header columns given are
// written and the lines given inserted or rewritten by Sh; stored lines the
// file does not mention stay. The bill as it will be is checked first.
int editBill(const BillKind& kind, const QString& path, const Database& db, QTextStream& out, QTextStream& err) {
    QString error;
    QStringList unused;
    std::optional<Bill> given = readBillFile(kind, path, &error, &unused);
    if (!given) return refused(error, err);
    if (given->code().isEmpty()) return refused(path + QStringLiteral(": the header needs the BillCode of the bill to change"), err);
    const std::optional<Bill> stored = bills::LoadBill(db, kind, given->code());
    if (!stored) return refused(kind.texts.noRecordView.isEmpty() ? QStringLiteral("no bill ") + given->code() : kind.texts.noRecordView, err);
    // A bill whose IsSH is true counts as audited and is refused with the kind's own text.
    if (stored->header.value(QStringLiteral("IsSH")).toBool()) return refused(kind.texts.cannotEdit, err);
    Bill merged = *stored;
    // Header columns from the file overwrite the stored ones, and columns the file does not give
    // keep their stored values.
    for (auto it = given->header.cbegin(); it != given->header.cend(); ++it) merged.header.insert(it.key(), it.value());
    for (const BillLine& l : given->lines) {
        // Example: the stored lines are Sh 1 and 2, and the file gives Sh 2 with only a quantity
        // and Sh 5 with a product. Sh 2 keeps its other columns and takes the new quantity, Sh 5
        // is appended, and Sh 1 stays as it was.
        auto at = std::find_if(merged.lines.begin(), merged.lines.end(), [&](const BillLine& m) { return m.sh == l.sh; });
        if (at == merged.lines.end()) {
            merged.lines << l;
        } else {
            for (auto v = l.values.cbegin(); v != l.values.cend(); ++v) at->values.insert(v.key(), v.value());
        }
    }
    std::sort(merged.lines.begin(), merged.lines.end(), [](const BillLine& x, const BillLine& y) { return x.sh < y.sh; });
    // The whole merged bill is checked, so a change that is valid by itself but breaks the bill as
    // a whole is refused.
    const Outcome checked = bills::CheckBill(db, merged, {});
    if (checked.failed()) return refused(checked.text, err);
    // Only what the file gives is written (with the lines it names, completed from the stored ones).
    Bill changes = *given;
    changes.lines.clear();
    // In the example above, changes carries the completed Sh 2 and Sh 5 but not Sh 1, and its
    // header holds only the file's columns.
    for (const BillLine& l : merged.lines)
        if (std::any_of(given->lines.cbegin(), given->lines.cend(), [&](const BillLine& g) { return g.sh == l.sh; })) changes.lines << l;
    const Outcome saved = bills::SaveEditedBill(db, changes);
    if (saved.failed()) return refused(saved.text, err);
    if (!unused.isEmpty())
        err << "jxc-admin: note: " << unused.join(QStringLiteral(", ")) << " in the file not used; the program sets "
            << (unused.size() == 1 ? "it" : "them") << '\n';
    out << given->code() << '\n';
    return 0;
}

}  // namespace

// Applies the same rules as readBillFile to a table without lines. The caller supplies the columns
// the program writes itself instead of the fixed list used for bills.
std::optional<QVariantMap> ReadRecordFile(const TableDef& table, const QString& path, const QStringList& programColumns, QString* error,
                                          QStringList* unused) {
    auto fail = [&](const QString& text) {
        *error = path + QStringLiteral(": ") + text;
        return std::nullopt;
    };
    QString why;
    const std::optional<QJsonDocument> doc = readJson(path, &why);
    if (!doc) return fail(why);
    if (!doc->isObject()) return fail(QStringLiteral("expected {column: value, ...}"));
    QJsonObject header = doc->object();
    // The bill file's form is taken too: {"header": {...}, "lines": []}.
    if (header.value(QStringLiteral("header")).isObject()) {
        // In the bill form, a "lines" array with entries is refused and an empty one is accepted,
        // so RecordJson's output can be read back.
        if (!header.value(QStringLiteral("lines")).toArray().isEmpty()) return fail(QLatin1String(table.name) + QStringLiteral(" has no lines"));
        header = header.value(QStringLiteral("header")).toObject();
    }
    QVariantMap out;
    for (auto it = header.begin(); it != header.end(); ++it) {
        // In the flat form a "lines" key is skipped rather than refused as an unknown column.
        if (it.key() == QLatin1String("lines")) continue;
        const ColumnDef* c = table.column(it.key());
        if (!c) return fail(QStringLiteral("%1 has no column %2").arg(QLatin1String(table.name), quoted(it.key())));
        if (it.value().isNull()) continue;
        const QString name = QLatin1String(c->name);
        if (programColumns.contains(name, Qt::CaseInsensitive)) {
            *unused << name;
            continue;
        }
        QString why;
        const QVariant v = valueFor(*c, it.value(), &why);
        if (!why.isEmpty()) return fail(name + QStringLiteral(": ") + why);
        out.insert(name, v);
    }
    return out;
}

// Writes the bill form with an empty lines array, which is the shape ReadRecordFile accepts.
QString RecordJson(const TableDef& table, const QVariantMap& values) {
    return QStringLiteral("{\n  \"header\": {\n    ") + members(table, values, {}).join(QStringLiteral(",\n    ")) +
           QStringLiteral("\n  },\n  \"lines\": []\n}\n");
}

int CheckBillArguments(const QStringList& words, QTextStream& err) {
    // Returns 0 when the words are usable and 2 with a message otherwise.
    if (words.isEmpty() || !kCommands.contains(words[0])) {
        err << "jxc-admin: bill needs one of add, edit, audit, unaudit, delete, delete-line, show\n";
        return 2;
    }
    const bool file = words[0] == QLatin1String("add") || words[0] == QLatin1String("edit");
    const bool line = words[0] == QLatin1String("delete-line");
    // delete-line takes five words (command, kind, name, number and SH) and every other command
    // takes four.
    if (words.size() != (line ? 5 : 4)) {
        err << "jxc-admin: bill " << words[0] << " needs KIND NAME " << (file ? "FILE.json" : line ? "NUMBER SH" : "NUMBER") << '\n';
        return 2;
    }
    if (!commandKind(words[1]) && !IsMoneyRecordKind(words[1])) {
        err << "jxc-admin: " << words[1]
            << " is not a bill kind (CKJH, CKTH, SXCH, SXTH, SPRK, SPCK, KCPD, CKDB, JHFK, SXSK, SRDJ, ZCDJ, YSYF, INIT)\n";
        return 2;
    }
    // Money kinds are handed over right after the kind check, so the SH and empty-word checks
    // below apply only to stock bills.
    if (IsMoneyRecordKind(words[1])) return CheckMoneyRecordArguments(words, err);
    // toInt returns 0 for text that is not a number, so "x" is refused along with 0 and negative
    // numbers.
    if (line && (words[4].toInt() < 1)) {
        err << "jxc-admin: bill delete-line: SH is a line number from 1\n";
        return 2;
    }
    if (words[2].trimmed().isEmpty() || words[3].trimmed().isEmpty()) {
        err << "jxc-admin: bill " << words[0] << ": empty argument\n";
        return 2;
    }
    return 0;
}

// RunBillCommand relies on the words having passed CheckBillArguments: words[3] and *commandKind
// are used without further checks.
int RunBillCommand(const QStringList& words, const Database& db, QTextStream& out, QTextStream& err) {
    const QString& command = words[0];
    const QString& target = words[3];
    // jxc-admin works as the administrator, under the name the account set gives it.
    const std::optional<OperatorRow> admin = findOperator(db, kAdminCode);
    // The session name is the account set's name for the administrator when it has one, otherwise
    // kAdminName. It is set before the money dispatch so both paths act under it.
    db.setSession({kAdminCode, admin && !admin->name.isEmpty() ? admin->name : kAdminName});
    if (IsMoneyRecordKind(words[1])) return RunMoneyRecordCommand(words, db, out, err);
    const BillKind& kind = *commandKind(words[1]);

    if (command == QLatin1String("add")) return addBill(kind, target, db, out, err);
    if (command == QLatin1String("edit")) return editBill(kind, target, db, out, err);
    if (command == QLatin1String("delete-line")) {
        // The bill is loaded first so that a missing bill is reported with the kind's no-record
        // text.
        if (!bills::LoadBill(db, kind, target)) return refused(kind.texts.noRecordView, err);
        const Outcome o = bills::DeleteBillLine(db, kind, target, words[4].toInt());
        if (o.failed()) return refused(o.text, err);
        return 0;
    }
    if (command == QLatin1String("show")) {
        const std::optional<Bill> bill = bills::LoadBill(db, kind, target);
        if (!bill) return refused(kind.texts.noRecordView, err);
        out << billJson(*bill);
        return 0;
    }
    // For audit and unaudit, any result other than Done is refused with the outcome's text. On
    // success, any non-empty outcome text goes to out.
    Outcome o;
    if (command == QLatin1String("audit")) {
        const bills::StateChange c = bills::AuditBill(db, kind, target);
        o = bills::AuditOutcome(kind, c);
        if (c.result != bills::StateChange::Done) return refused(o.text, err);
    } else if (command == QLatin1String("unaudit")) {
        const bills::StateChange c = bills::UnauditBill(db, kind, target);
        o = bills::UnauditOutcome(kind, c);
        if (c.result != bills::StateChange::Done) return refused(o.text, err);
    } else {
        // Any command left after the branches above is delete, because CheckBillArguments admits
        // no other word.
        o = bills::DeleteBill(db, kind, target);
        if (o.failed()) return refused(o.text, err);
    }
    if (!o.text.isEmpty()) out << o.text << '\n';
    return 0;
}

int RunImportTerminal(const QString& fileName, int warehouse, bool tab, const Database& db, QTextStream& out,
                      QTextStream& err) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        err << "jxc-admin: cannot read " << fileName << "\n";
        return 1;
    }
    const stocktake::TerminalFile read =
        stocktake::ReadTerminalFile(f.read(4 * 1024 * 1024), tab ? stocktake::Separator::Tab : stocktake::Separator::Comma);
    if (!read.error.isEmpty()) {
        err << "jxc-admin: " << read.error << "\n";
        return 1;
    }
    // Lines past the terminal row limit are only reported, and the import goes on with the rows
    // that were read.
    if (read.leftOut > 0) err << "jxc-admin: " << read.leftOut << " lines past the first " << stocktake::kTerminalRows << " were left out\n";
    // The session is set before the count, and the header's PDMan reads its user name from it.
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});
    const stocktake::CountLines lines = stocktake::CountLinesFromTerminal(db, warehouse, read.rows);
    // Unknown barcodes and lines beyond the bill's row limit are reported on err, and the bill is
    // still built from the rest.
    for (const QString& b : lines.notFound) err << "jxc-admin: barcode " << b << " has no stock row in warehouse " << warehouse << "\n";
    if (!lines.leftOver.isEmpty())
        err << "jxc-admin: a bill holds " << stocktake::kBillRows << " lines; not taken: " << lines.leftOver.join(QStringLiteral(", ")) << "\n";
    Bill b;
    b.kind = &billKind(BillKindId::KCPD);
    b.header = {{QStringLiteral("dDate"), QDate::currentDate().toString(Qt::ISODate)},
                {QStringLiteral("PDMan"), db.session().userName},
                {QStringLiteral("PDNote"), QStringLiteral("盘点机数据导入")},
                {QStringLiteral("CKid"), warehouse}};
    for (const stocktake::CountLines::Line& l : lines.lines) {
        BillLine line;
        // Sh is the row plus one, so row 0 becomes Sh 1. SpQty is the counted quantity minus the
        // system quantity; for example, a count of 8 against a system quantity of 10 gives minus
        // 2.
        line.sh = l.row + 1;
        line.values = {{QStringLiteral("SpCode"), l.product.code},       {QStringLiteral("SpName"), l.product.name},
                       {QStringLiteral("SpColor"), l.product.color},     {QStringLiteral("SpKg"), l.product.spec},
                       {QStringLiteral("SpDw"), l.product.unit},         {QStringLiteral("SpNote"), l.product.note},
                       {QStringLiteral("SpPDQty"), l.counted.toString()}, {QStringLiteral("SpSysQty"), l.product.system.toString()},
                       {QStringLiteral("SpQty"), (l.counted - l.product.system).toString()}};
        b.lines << line;
    }
    // The save runs only if the check passed, and a failure of either step gives one message and
    // exit 1.
    Outcome o = bills::CheckBill(db, b, {});
    QString code;
    if (!o.failed()) o = bills::SaveNewBill(db, b, &code);
    if (o.failed()) {
        err << "jxc-admin: " << o.text << "\n";
        return 1;
    }
    out << code << "\n";
    return 0;
}
