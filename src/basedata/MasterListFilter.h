#pragma once
// The product and partner pages ask their core for the list query with a
// ListFilter, while the tree page base hands a category choice over as the
// SqlText of ClassCondition. These turn the page's inputs into a filter.
#include "basedata/MasterCodes.h"
#include "basedata/SearchCondition.h"

// The category ids behind a condition made by ClassCondition (its bound
// values); empty for the empty condition, which lists everything.
inline QList<int> ClassIdsOf(const SqlText& c) {
    QList<int> ids;
    if (c.isEmpty()) return ids;
    for (const QVariant& v : c.params) ids << v.toInt();
    return ids;
}

inline ListFilter TreeFilter(const SqlText& c) {
    ListFilter f;
    f.classIds = ClassIdsOf(c);
    return f;
}

inline ListFilter SearchFilter(const TFieldObj& field, const QString& key, bool exact) {
    ListFilter f;
    f.field = field.FEnName;
    f.key = key;
    f.exact = exact;
    return f;
}

// The search bar's entries from the core's field list.
inline QList<TFieldObj> SearchBarFields(const QList<SearchField>& fields) {
    QList<TFieldObj> out;
    for (const SearchField& f : fields) out.append({f.column, f.caption});
    return out;
}
