#pragma once
// Barcode labels: the working list of the label window (products with a
// barcode, each with a number of copies) and the print list made from it,
// one row per label, in the columns the label template reads.
#include "basedata/Pickers.h"
#include "data/Fixed4.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace labels {

// Texts longer than this are cut in both lists.
constexpr int kTextLength = 20;
// Copies of one row at most (the copies box takes no more).
constexpr int kMaxCopies = 9999;

inline const QString kNothingToPrint =
    QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。");
inline const QString kEmptyHint = QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择");

struct LabelRow {
    QString spCode, spName, spKg, spDw, spPinPai, imCode, spSn, spColor, spNote;
    Fixed4 spOutPrice;
    int printQty = 1;  // SpPrintQty
};

// The working rows for products the picker returned: those with a blank
// barcode are left out; texts cut to kTextLength; one copy each.
QList<LabelRow> RowsFromPicked(const QList<PickedProduct>& picked);

// One row per label: each working row `printQty` times (0 or less: none,
// at most kMaxCopies), in order.
QList<LabelRow> PrintList(const QList<LabelRow>& working);

// The print list as the report's detail rows (SpCode … SpPrintQty).
QList<QVariantMap> ReportRows(const QList<LabelRow>& printList);

}  // namespace labels
