/*
 * Tells which column kinds hold numbers: money, price, count and integer.
 */
#include "data/Columns.h"

bool isNumericKind(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Money: case ColumnKind::Price: case ColumnKind::Count: case ColumnKind::Integer:
        return true;
    default:
        return false;
    }
}
