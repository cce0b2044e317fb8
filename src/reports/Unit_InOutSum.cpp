/*
 * Product in/out/stock summary window with product, colour and warehouse filters, hidden view and
 * print buttons, a note that unaudited bills are excluded, and errors shown as warnings. Its cell
 * style shades the grid by column.
 */
#include "reports/Unit_InOutSum.h"

#include "reports/ReportWindowHelpers.h"

#include <QColor>
#include <QToolButton>

using namespace reports;
using reportwindows::reportOf;

TfrmInOutSum::TfrmInOutSum(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("InOutSum"), parent) {
    errorPrefix = QStringLiteral("生成商品进出存汇总表出错,请重试：");
    errorAsWarning = true;
    btnView->hide();
    btnPrint->hide();
    fltCode = AddPickFilter("SpCode", QStringLiteral("商品编码"), PickKind::ProductCode);
    fltName = AddPickFilter("SpName", QStringLiteral("商品名称"), PickKind::ProductName);
    fltSpec = AddPickFilter("SpKg", QStringLiteral("规格型号"), PickKind::ProductSpec);
    fltColour = AddPickFilter("SpColor", QStringLiteral("颜色"), PickKind::ProductColour);
    fltWarehouse = AddWarehouseFilter("CK", QStringLiteral("所属仓库"));
    AddNote(QStringLiteral("提示：未审核单据不在汇总范围内"));
    const QStringList in = InOutSumInboundFields(), out = InOutSumOutboundFields();
    // The inbound and outbound field lists are fetched once and captured by value. A call with row
    // < 0 only colours the text of 本期库存量 and 现有库存量 red, and data rows get a background tint for
    // inbound or outbound columns.
    DBGrid->model()->cellStyle = [this, in, out](int row, int column, int role) -> QVariant {
        const QString field = DBGrid->column(column).field;
        if (row < 0)
            return role == Qt::ForegroundRole && (field == u"本期库存量" || field == u"现有库存量") ? QVariant(QColor(Qt::red)) : QVariant();
        if (role != Qt::BackgroundRole) return {};
        if (in.contains(field)) return QColor(0xCE, 0xFF, 0xE7);
        if (out.contains(field)) return QColor(0xFF, 0xFF, 0xD2);
        return {};
    };
}
