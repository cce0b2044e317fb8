#pragma once
// TfrmBaseBillInput: the window every bill is entered in. It owns the title,
// the number, date, handler and remark boxes, the line grid with its key
// walk, the floating "..." buttons, product picking, barcode scans, line
// deletion, copying and clearing the grid, the warehouse box, the
// save/audit/print flow with its messages and the window's layout file.
// What a kind adds — its header boxes and their labels — comes from the
// class derived for it; everything the kinds share in data (tables, texts,
// price and posting rules) comes from its row of the kinds table.
//
// Saving and auditing go through the bill store (BillStore.h); the audit
// posts the stored bill, and once a bill is saved its header boxes lock.
#include "basedata/Pickers.h"
#include "basedata/UnitBaseInputForm.h"
#include "bills/BillEntry.h"
#include "bills/BillGrid.h"

#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

class TfrmBaseBillInput : public TfrmBaseInput {
    Q_OBJECT
public:
    static constexpr int kLineRows = 150;

    TfrmBaseBillInput(const BillKind& kind, QWidget* parent = nullptr);
    ~TfrmBaseBillInput() override;

    const BillKind& kind() const { return m_kind; }

    QLabel* lbTitle;
    QDateEdit* dDate;          // "业务日期 "
    QLineEdit* edtEmp;         // "经手人": read-only, its button picks an employee
    QLineEdit* edtRemark;      // "摘要说明"
    QLineEdit* edtFpCode;      // "发票号码" (hidden in the base)
    QLineEdit* edtSn;          // "扫描条码" (hidden in the base)
    QFrame* pnlSn;             // the footer with the totals (hidden in the base)
    QLabel* imgNo;             // stamp of a bill not audited
    QLabel* imgYes;            // stamp of an audited bill
    BillGrid* strGrid;
    QToolButton* btnSelectSP;   // "..." over column 1 or 2
    QToolButton* btnQueryPrice; // "..." over the price column (trade kinds)
    QPushButton* btnSh;         // "审核(&Y)"
    QPushButton* btnPrint;      // "打印(&P)"
    QMenu* pMenu;

    // Mode: 0 new bill, 1 editing a stored bill, 2 viewing.
    int FOpt = 0;
    Fixed4 FJK = Fixed4::fromInt(1);  // the partner's discount for new lines
    bool FIfSave = false;              // saved in this window since it was started
    bool FisSh = false;
    QString FCusCode;
    QString FYsMoney, FYfMoney;

    // The operations every kind has, in this order.
    virtual void InitGrid();
    virtual bool AuditBill();
    virtual bool SaveNewBill();
    virtual bool SaveEditedBill();
    virtual void PrintBill();
    // The input check; false stops the save (its message was shown).
    virtual bool CheckBill();
    virtual bool NewBill();
    virtual void AddRecord();
    virtual void EditRecord(const QString& ABillCode);
    virtual void ViewRecord(const QString& ABillCode);
    // Fills rows from products chosen in the picker.
    virtual void FillSpToGrid(const QList<PickedProduct>& products, const QString& billType, int ck);
    // A scanned barcode: adds the product or counts its row up.
    void FillSpToGrid_Sn(const QString& barcode, const QString& billType, int ck);
    void FillCKInfo(QComboBox* box);
    // Deletes the current line ("删除选中行"), stored or not.
    void DeleteDetailInfo(int row);
    void SaveFormInfo();
    void GetFormInfo();

    // The buttons and menu entries.
    void btnAddClick();
    void btnSaveClick();
    void btnShClick();
    // "..." and "增加信息": the product picker; the money kinds pick their own lines.
    virtual void btnSelectSPClick();
    void mmDelClick();
    void mmCleanClick();
    void N2Click();
    void edtEmpRightButtonClick();

    // Recalculates the lines and the totals.
    void Recalculate();
    // The bill as the window holds it (header boxes and lines).
    Bill CurrentBill() const;
    QString LayoutFile() const;

    // Windows the bill window opens; tests replace them.
    static std::function<QList<PickedProduct>(QWidget*, const Database&, const QString& code, int ck,
                                              const std::optional<SqlText>& preset)> pickProducts;
    static std::function<std::optional<PickedEmployee>(QWidget*, const Database&)> pickEmployee;
    static std::function<std::optional<PickedPartner>(QWidget*, const Database&)> pickPartner;
    static std::function<std::optional<PickedPrice>(QWidget*, const Database&, const QString& code,
                                                    const QString& spCode, const QString& unitCode)> pickPrice;
    static std::function<QString(QWidget*, int lookupType)> pickLookup;
    static std::function<bool(QWidget*)> addWarehouse;
    // Hands the stored bill's header and lines to the report window.
    static std::function<void(QWidget*, const BillKind&, const QVariantMap& master, const QList<QVariantMap>& lines)>
        printRows;

protected:
    // What a kind supplies: its header boxes.
    virtual void ClearHeader() = 0;                        // a new bill's defaults
    virtual void ShowHeader(const Bill& bill) = 0;         // a stored bill
    virtual void ReadHeader(QVariantMap& header) const = 0;
    virtual void ShowTotals(const billentry::Totals& t) = 0;
    virtual void SetHeaderLocked(bool locked) = 0;         // once saved, the header is what is stored
    // The warehouse products are picked for (its id, or 0 with the box empty).
    virtual int PickWarehouse() const = 0;
    virtual QComboBox* PickWarehouseBox() const = 0;
    // Enter in a grid column: the next column, or 0 for the next row.
    virtual int NextColumn(int column) const;
    // The lines a stored bill shows in the grid (payments and receipts add
    // the settled bills' amounts).
    virtual QList<BillLine> LinesToShow(const Bill& bill) const { return bill.lines; }
    // The header grid the kind adds its boxes to (label | box, three pairs a row).
    void AddBox(int row, int pair, const QString& label, QWidget* box, int span = 1);
    QHBoxLayout* footer() const { return m_footer; }
    const Database& db() const;
    billentry::Formats formats() const;
    // Enter in `from` moves to `to`, or into the grid's first cell when `to` is null.
    void MoveOnEnter(QWidget* from, QWidget* to);
    // A warehouse box: typing is suppressed; each drop-down refills it
    // (FillCKInfo), and its first entry "==新增仓库==" adds a warehouse.
    QComboBox* MakeWarehouseBox(const char* name);
    // Puts "id)name" of a warehouse into such a box.
    void ShowWarehouse(QComboBox* box, int id);
    // The id before ")" of a warehouse box, 0 when empty.
    static int WarehouseId(const QComboBox* box);
    // The line columns a kind lets the operator type into, and the numeric ones.
    void setEditable(const QSet<int>& editable, const QSet<int>& numeric);
    // Loads a stored bill into the window (edit and view).
    bool LoadStored(const QString& billCode);
    void showStamp(bool audited);
    void runAudit(bool afterSave);
    void placeButtons();

    // Enter moves only where a kind says so (its boxes, the grid's walk).
    bool enterMovesFocus(QWidget*) const override { return false; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEnter(int row, int column);
    void onCellChosen(int row, int column);
    void searchFromCodeCell(int row, const QString& text);
    void queryPrice();
    void scan();

    const BillKind& m_kind;
    QGridLayout* m_header;
    QHBoxLayout* m_footer;
    QString m_storedCode;  // the number under which the bill is stored, once it is
    QHash<QWidget*, QWidget*> m_enterMoves;
    bool m_layoutRead = false;
};
