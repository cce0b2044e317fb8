#pragma once
// The columns lists, bills and reports declare: how a column shows its values
// and what its footer cell holds. The core declares them; the grids show them.
#include <QString>

// How a column shows its values.
enum class ColumnKind {
    Text,
    Money,    // the money format, right-aligned
    Price,    // the price format, right-aligned
    Count,    // quantities: the quantity format, right-aligned
    Date,     // yyyy-MM-dd
    Moment,   // yyyy-MM-dd hh:mm:ss
    Integer,  // whole numbers, right-aligned
    Boolean,  // 是 / 否, centred
};

// What a column's footer cell shows.
enum class FooterKind { None, Sum };

struct GridColumn {
    QString field;    // field of the query; also the column's key in saved layouts
    QString caption;  // title text
    ColumnKind kind = ColumnKind::Text;
    int width = 100;  // pixels
    bool visible = true;
};

bool isNumericKind(ColumnKind kind);
