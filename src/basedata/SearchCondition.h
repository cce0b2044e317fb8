#pragma once
// Conditions of the list windows: the search bar ("查询字段" / "查询内容" /
// "精确查询") and the category tree. A condition is SQL text with named
// placeholders and the values bound to them; the text is either empty (the
// whole list) or starts with " WHERE ". Field names come only from the
// windows' own declarations and are checked to be plain identifiers.
#include "data/SqlText.h"
#include "data/Outcome.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// A condition is an SqlText whose sql is "" (the whole list) or " WHERE …".

// How a search field compares.
enum class SearchKind {
    Text,    // exact: =, otherwise LIKE '%key%' (the key's % and _ match only themselves)
    Date,    // the key must be a yyyy-MM-dd date; rows of that day
    Number,  // the key must be a number; equal values
};

// One entry of the field list (FEnName: the column; FChName: the caption shown).
struct TFieldObj {
    QString FEnName;
    QString FChName;
    SearchKind kind = SearchKind::Text;
};

inline const QString kBadSearchDate = QStringLiteral("日期非法，请重新输入。格式如：2011-01-01");
inline const QString kBadSearchNumber = QStringLiteral("请输入合法的数字。");

// The condition for searching `key` (trimmed) in `field`. An empty key gives
// the empty condition. A field whose caption contains "日期" is searched as a
// date whatever its kind. A key that does not fit the field gives a warning
// outcome (focus edtKey) and leaves `out` empty. Throws std::invalid_argument
// for a field name that is not a plain identifier.
Outcome BuildSearchCondition(const TFieldObj& field, const QString& key, bool exact, SqlText& out);

// " WHERE <column> IN(:c0,:c1,…)" over the given ids (a category and the ones
// below it); the empty condition for no ids.
SqlText ClassCondition(const QList<int>& ids, const QString& column = QStringLiteral("ClassID"));

// `base` + the condition (or `whenEmpty` when it is empty) + `orderBy`.
QString ListSql(const QString& base, const SqlText& c, const QString& whenEmpty = {},
                const QString& orderBy = {});

// Throws std::invalid_argument unless `name` is a plain SQL identifier.
void RequireIdentifier(const QString& name);
