/*
 * Turns picked products into label rows, expands those rows into one row per printed copy, and
 * maps each copy to a report row keyed by the template's column names. Each step takes a list and
 * returns a new one, leaving its input unchanged.
 */
#include "basedata/BarcodeLabels.h"

namespace labels {

namespace {
// left() returns the whole text when it is shorter; a 25-character name keeps its first 20.
QString cut(const QString& s) { return s.left(kTextLength); }
}  // namespace

QList<LabelRow> RowsFromPicked(const QList<PickedProduct>& picked) {
    QList<LabelRow> out;
    for (const PickedProduct& p : picked) {
        // A barcode of only spaces counts as blank; a kept barcode is stored untrimmed.
        if (p.spSn.trimmed().isEmpty()) continue;
        // The price is not cut, and each row starts with one copy.
        out.append({cut(p.spCode), cut(p.spName), cut(p.spKg), cut(p.spDw), cut(p.spPinPai), cut(p.imCode),
                     cut(p.spSn), cut(p.spColor), cut(p.spNote), p.spOutPrice, 1});
    }
    return out;
}

QList<LabelRow> PrintList(const QList<LabelRow>& working) {
    QList<LabelRow> out;
    for (const LabelRow& r : working)
        for (int i = 0; i < std::min(r.printQty, kMaxCopies); ++i) out.append(r);
    return out;
}

QList<QVariantMap> ReportRows(const QList<LabelRow>& printList) {
    QList<QVariantMap> out;
    // Exactly one map per label row, so the size is known in advance.
    out.reserve(printList.size());
    for (const LabelRow& r : printList)
        out.append({{QStringLiteral("SpCode"), r.spCode},
                    {QStringLiteral("SpName"), r.spName},
                    {QStringLiteral("SpKg"), r.spKg},
                    {QStringLiteral("SpDw"), r.spDw},
                    {QStringLiteral("SpPinPai"), r.spPinPai},
                    {QStringLiteral("IMCode"), r.imCode},
                    {QStringLiteral("SpSN"), r.spSn},
                    {QStringLiteral("SpColor"), r.spColor},
                    {QStringLiteral("SpOutPrice"), r.spOutPrice.toVariant()},
                    {QStringLiteral("SpNote"), r.spNote},
                    {QStringLiteral("SpPrintQty"), r.printQty}});
    return out;
}

}  // namespace labels
