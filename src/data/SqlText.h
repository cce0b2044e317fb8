#pragma once
#include <QString>
#include <QVariantMap>

// A statement (or a part of one, such as a " WHERE …" condition) and the
// values of its placeholders, as the core hands queries to lists and pickers.
struct SqlText {
    QString sql;
    QVariantMap params;
    bool isEmpty() const { return sql.isEmpty(); }
};
