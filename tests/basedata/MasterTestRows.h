#pragma once
// Helpers of the product and partner tests: rows that carry a master code in
// any table, counted by code, and a scripted question callback.
#include "basedata/MasterCodes.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

// Inserts one row into `table` with `code` in `column`; the other key columns
// get values made from `n`, so several rows fit side by side.
inline void insertWithCode(const Database& db, const QString& table, const QString& column, const QString& code, int n) {
    const TableDef* t = findTable(table);
    ASSERT_NE(t, nullptr) << table.toStdString();
    QStringList names{column};
    QVariantList values{code};
    for (const char* key : t->primaryKey) {
        const ColumnDef* c = t->column(QLatin1String(key));
        if (QString::fromLatin1(key).compare(column, Qt::CaseInsensitive) == 0 || c->type == ColType::AutoInc) continue;
        names << QLatin1String(key);
        if (c->type == ColType::Text) values << QStringLiteral("B%1").arg(n);
        else values << n;
    }
    db.execPositional(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      values);
}

inline int countCode(const Database& db, const QString& table, const QString& column, const QString& code) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:c").arg(table, column), {{QStringLiteral(":c"), code}})
        .toInt();
}

// The schema's tables that have any of `columns`, as "TABLE.Column".
inline QStringList schemaColumns(const QStringList& columns) {
    QStringList out;
    for (const TableDef& t : accountSetTables())
        for (const QString& c : columns)
            if (t.column(c)) out << QStringLiteral("%1.%2").arg(QLatin1String(t.name), QLatin1String(t.column(c)->name));
    out.sort();
    return out;
}

inline QStringList renamedColumns(const QList<mastercodes::CodeColumn>& list) {
    QStringList out;
    for (const auto& c : list) out << QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.column));
    out.sort();
    return out;
}

// A question callback that records what it was asked and answers from a script.
struct ScriptedConfirm {
    explicit ScriptedConfirm(bool a = true) : answer(a) {}
    bool answer;
    QStringList asked;
    Confirm fn() {
        return [this](const QString& q, const QString&) {
            asked << q;
            return answer;
        };
    }
};

inline int logCount(const Database& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SysLog")).toInt(); }

// A category of `classTable`, as the dialog shows it ("id)name").
inline QString addCategory(const Database& db, const QString& classTable, const QString& name) {
    db.exec(QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, :n)").arg(classTable), {{QStringLiteral(":n"), name}});
    const int id = db.scalar(QStringLiteral("SELECT MAX(MainID) FROM %1").arg(classTable)).toInt();
    return QStringLiteral("%1)%2").arg(id).arg(name);
}
