#pragma once
// "打印条码标签": collect products that have a barcode, set how many labels
// each needs ("打印份数"), and print them through the report window with the
// barcode-label report. The lists live as long as the window.
#include "basedata/BarcodeLabels.h"
#include "shell/UnitBaseForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TfrmReport;

class TfrmPrintBarCode : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPrintBarCode(QWidget* parent = nullptr);

    QTableView* DBGridEh1;  // the working list
    QPushButton* btnAdd;    // 添加商品(&A)
    QPushButton* btnClear;  // 清空(&C)
    QPushButton* btnPrint;  // 打印(&P)
    QPushButton* btnClose;  // 关闭(&E)
    QLabel* lblEmpty;       // the hint over the empty grid

    // The working list (cdsBarCode) as the grid holds it, copies included.
    QList<labels::LabelRow> WorkingRows() const;
    // The print list (cdsPrintBarCode) of the last print.
    const QList<labels::LabelRow>& PrintRows() const { return m_print; }

    void AddProducts(const QList<PickedProduct>& picked);
    void btnAddClick();
    void btnClearClick();
    void btnPrintClick();

    // The product picker; tests replace it.
    static std::function<QList<PickedProduct>(QWidget*)> pickProducts;
    // Called with the report window before it is shown (tests set its actions).
    static std::function<void(TfrmReport&)> onReport;

private:
    void updateHint();
    QStandardItemModel* m_model;
    QList<labels::LabelRow> m_rows;  // the working rows' texts; copies live in the grid
    QList<labels::LabelRow> m_print;
};
