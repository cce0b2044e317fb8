#pragma once
// Importing products, partners and employees from a spreadsheet sheet: the
// three import windows and `jxc-admin import` share these rules.
//
// A mapping joins a target column (named by the caption of its mapping box,
// "商品编码") to a title of the sheet. The required choices are checked in a
// fixed order; a dry run tells, row by row, which rows would be refused and
// why; the import itself stores every row or none, in one transaction.
//
// Every cell reaches the database as a bound value; nothing is evaluated.
#include "sheets/SheetReader.h"
#include "data/Database.h"
#include "data/Outcome.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace sheetimport {

enum class Target { Products, Partners, Employees };

// How a mapped cell is stored.
enum class ValueKind {
    Code,      // trimmed text; an empty one skips the row
    Name,      // trimmed text; an empty one stops the import
    Text,      // the cell's text as it is
    Note,      // trimmed text
    Number,    // a decimal; an empty cell gives 0
    Discount,  // a decimal; an empty cell gives 1
    Date,      // a date; an empty cell gives today
};

struct Field {
    QString caption;  // the mapping box's label, "商品编码"
    QString column;   // the table column, "SpCode"
    ValueKind kind;
};

// A required choice of the window, in the order it is checked.
struct Required {
    enum What { Column, Sex, Category, State } what;
    QString column;   // for What::Column: the table column
    QString message;  // shown as a warning; the box then opens
};

struct TargetSpec {
    Target target;
    QString table;         // ZlSpInfo, ZlCustom, ZlEmployee
    QString classTable;    // ZlSpClass, ZlCustomClass, ZlEmployeeClass
    QString caption;       // the window's caption
    QString templateFile;  // under the program folder: "Excel/商品资料模板.xls"
    QList<Field> fields;
    QStringList states;    // the state box's items
    QString defaultState;  // what the state box shows first (empty: nothing chosen)
    QString stateColumn;
    QList<Required> required;
    QString emptyName;     // an empty name stops the import with this
    bool emptyNameIsError; // shown as an error (else as a warning)
    QString done;          // "导入商品资料成功。"
    QString help;          // "导入帮助"
    // Failures: the duplicate-code message (products, partners) or the
    // prefix before the reason (employees, and any failure of them).
    QString duplicate;
    QString failurePrefix;

    const Field* field(const QString& caption) const;
    const Field* fieldOfColumn(const QString& column) const;
};

const TargetSpec& specOf(Target target);
// "products" / "partners" / "employees" (jxc-admin's words); nullptr otherwise.
const TargetSpec* specOf(const QString& word);

inline const QStringList kSexes = {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("未知")};

// The user's choices: a sheet title per mapped caption (captions without a
// title are unmapped), the category as "MainID)ClassName", the state, and the
// employees' sex.
struct Choices {
    QHash<QString, QString> columns;  // caption → sheet title
    QString category;
    QString state;
    QString sex;
};

// The first required choice missing, in the fixed order: a Warning whose
// focus is the caption of the box to open ("商品编码", "所属类别",
// "使用状态", "姓别"), or Ok.
Outcome CheckChoices(const TargetSpec& spec, const Choices& choices);

// A mapped title that the sheet does not have: the message, or empty.
QString CheckTitles(const TargetSpec& spec, const Choices& choices, const sheets::Sheet& sheet);

// What the dry run says of one sheet row.
struct RowVerdict {
    int sheetRow = 0;   // the row number the spreadsheet program shows
    QString code;
    enum Kind { Imported, Skipped, Refused } kind = Imported;
    QString reason;     // for Skipped and Refused
};

struct DryRun {
    QList<RowVerdict> rows;  // one per data row of the sheet
    int imported = 0;
    int skipped = 0;
    int refused = 0;
};

// Checks every row as the import would and against the stored codes (letter
// case ignored), without changing anything. Throws DbError.
DryRun Check(const Database& db, const TargetSpec& spec, const sheets::Sheet& sheet, const Choices& choices);

struct ImportResult {
    Outcome outcome;  // Info spec.done; or the refusal to show
    int imported = 0;
    int skipped = 0;
};

// Stores the sheet's rows in one transaction, or none of them. The choices
// are checked first (CheckChoices). Never throws for a database failure: it
// comes back as the refusal.
ImportResult Import(const Database& db, const TargetSpec& spec, const sheets::Sheet& sheet, const Choices& choices);

// The items of the category box: every category of the tree as
// "MainID)ClassName". Throws DbError.
QStringList CategoryItems(const Database& db, const TargetSpec& spec);

}  // namespace sheetimport
