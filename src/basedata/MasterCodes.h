#pragma once
// What the product and partner cores share: the dialog modes, the question
// callback, list queries as SQL text with bound values, and the set-based
// helpers behind code renaming and the bulk actions.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

// The edit dialog's mode (same values as the dialogs' FOpt).
enum class EditMode { Add = 0, Edit = 1, View = 2 };

// Asks the operator a yes/no question (caption "系统询问"); true for yes.
// `focus` names the control to focus or select when the answer is no.
using Confirm = std::function<bool(const QString& question, const QString& focus)>;

// One entry of the search bar's field list: the caption shown and the
// column searched.
struct SearchField {
    QString caption;
    QString column;
};

// What the list shows. A search (field + key) and a tree choice (classIds)
// each narrow the list; both empty give every row.
struct ListFilter {
    QString field;        // a column of the window's search fields; empty: no search
    QString key;          // the search text (trimmed here); empty: no search
    bool exact = false;   // "精确查询": equal instead of contains
    QList<int> classIds;  // the chosen category and its descendants; empty: all
};

// The result of a code rename: the message to show, and whether the code was
// changed (the dialog then closes and the list reloads).
struct RenameResult {
    Outcome outcome;
    bool renamed = false;
    QString newCode;  // trimmed
};

// The question asked before a rename (the same for every master table).
inline const QString kRenameQuestion = QStringLiteral(
    "将对所有与该资料相关的信息更新，如果使用的是网络版，请其它客户端停止软件的操作\r\n"
    "点击“是” 开始执行更新,点击”否“ 取消操作。");
inline const QString kCodeTaken = QStringLiteral("系统已存在该编码，请输入另一个。");
inline const QString kBadNumber = QStringLiteral("请输入合法的数字。");

namespace mastercodes {

// One column that holds a copy of a master code.
struct CodeColumn {
    const char* table;
    const char* column;
};

// Outcome of a question answered with no: nothing to show, stop, focus.
Outcome declined(const QString& focus);

// The number before the first ")" of a category text ("12)五金"), or 0.
int classIdOf(const QString& displayText);

// Renames `oldCode` to `newCode` in every listed column, in one transaction,
// in the order given; `master` is the column of the master row, which must
// exist (else DbError). Writes `logNote` to the operation log. Throws DbError.
void renameCode(const Database& db, const QList<CodeColumn>& columns, const CodeColumn& master,
                const QString& oldCode, const QString& newCode, const QString& logNote);

// The codes without blanks and exact repeats, in their first order.
QStringList distinctCodes(const QStringList& codes);

// UPDATE table SET <assignment> WHERE codeColumn IN (codes…), in chunks, inside
// the caller's transaction. `assignment` holds only "?" placeholders, filled
// from `values`. Throws DbError when a code matches no row, so a stale list
// changes nothing.
void updateByCodes(const Database& db, const char* table, const char* codeColumn, const QString& assignment,
                   const QVariantList& values, const QStringList& codes);

// Reads (code, text column) for the codes, in chunks. Throws DbError when a
// code is missing.
QList<std::pair<QString, QString>> readByCodes(const Database& db, const char* table, const char* codeColumn,
                                               const char* textColumn, const QStringList& codes);

// Sets one column to a value per code, inside the caller's transaction:
// one prepared statement on SQLite, multi-row statements on PostgreSQL.
void setPerCode(const Database& db, const char* table, const char* codeColumn, const char* valueColumn,
                const QList<std::pair<QString, QString>>& codeValues);

// The WHERE part of a list query for a filter, with its values added to
// `params`. `numericColumns` are searched by their number, not their text.
// Throws std::invalid_argument for a field outside `fields`.
QString listCondition(Engine engine, const ListFilter& filter, const QList<SearchField>& fields,
                      const QStringList& numericColumns, QVariantMap& params);

// "now" as the text stored in date-time columns.
QString nowText();

// Inserts a new master row with `sql`, whose ":sCode" is `typedCode` or, with
// `autoCode`, a code from `nextCode` (drawn again when another workstation
// stored the same code first). The code stored goes to `storedCode`.
Outcome insertWithCode(const Database& db, const QString& sql, QVariantMap values, const QString& typedCode,
                       bool autoCode, const std::function<std::optional<QString>(const Database&)>& nextCode,
                       QString* storedCode);

// Deletes the master row whose `keyColumn` is `key` after `confirm` says yes
// to `question`: `checkUnused` refuses a row still in use; it runs before the
// question and again inside the transaction, since a bill may have been
// saved meanwhile. Logs `logNote`. Database errors come back as the error
// "删除失败。错误信息：" + message.
Outcome deleteRow(const Database& db, const char* table, const char* keyColumn, const QVariant& key,
                  const Confirm& confirm, bool* deleted, const QString& question,
                  const std::function<Outcome(const Database&)>& checkUnused, const QString& logNote);

// Deletes the master row of `code` after `confirm` says yes to `question`.
// `checkUnused` refuses a code still in use; it runs again inside the
// transaction. `logNote` takes the code as %1.
Outcome deleteByCode(const Database& db, const CodeColumn& master, const QString& code, const Confirm& confirm,
                     bool* deleted, const QString& noRecord, const QString& question,
                     const std::function<Outcome(const Database&, const QString&)>& checkUnused, const QString& logNote);

// Refuses a taken code, asks kRenameQuestion, then renames (renameCode).
// `logNote` takes the old and the new code as %1 and %2.
RenameResult renameAfterQuestion(const Database& db, const QList<CodeColumn>& columns, const CodeColumn& master,
                                 const QString& oldCode, const QString& newCode, const Confirm& confirm,
                                 const QString& logNote, const QString& renamedText);

// Runs a bulk action on the distinct listed codes in one transaction and
// logs `logNote` with their number as %1; `empty` when there is none.
Outcome bulk(const Database& db, const QStringList& listed, const QString& empty, const QString& logNote,
             const QString& done, const std::function<void(const QStringList&)>& action);

// Sets IMCode of the listed rows from their `nameColumn` (a bulk action).
Outcome regenerateIMCodes(const Database& db, const char* table, const char* codeColumn, const char* nameColumn,
                          const QStringList& listed, const QString& empty, const QString& logNote);

}  // namespace mastercodes
