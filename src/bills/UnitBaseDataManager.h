#pragma once
// Base of the bill lists (单据管理): the toolbar, the pop-up menu and the
// header grid of one bill kind, and every operation on the current bill —
// new, edit, view (through the kind's bill window), delete, audit, un-audit,
// print, export, the invoice number. All of it is read from the kind's row
// of the kinds table; the stored bill changes only through the bill core.
//
// Bill windows register themselves per kind (RegisterBillWindow). While a
// kind has none, its "新开单", "修改" and "查看" and their menu entries stay
// disabled.
#include "basedata/UnitBaseManagerForm.h"
#include "data/BillKinds.h"

#include <functional>

class DataGrid;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

class TfrmBaseDataManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataManager(const BillKind& kind, QWidget* parent = nullptr);
    ~TfrmBaseDataManager() override;

    const BillKind& kind() const { return m_kind; }

    // ---- bill windows
    enum BillMode { bmNew = 0, bmEdit = 1, bmView = 2 };
    // Opens the kind's bill window modally: new (billCode empty), edit or view.
    // Returns when the window closes; false when it could not be opened (it
    // has said why). An exception thrown while opening is shown as
    // "打开窗体失败。" + its text.
    using BillWindowOpener =
        std::function<bool(const BillKind& kind, int mode, const QString& billCode, QWidget* parent)>;
    static void RegisterBillWindow(BillKindId kind, BillWindowOpener open);  // an empty one unregisters
    static bool HasBillWindow(BillKindId kind);
    // Opens a stored bill of `kind` read-only in its window (for reports
    // that list bills); false when the kind has no window or it failed.
    static bool ViewBill(BillKindId kind, const QString& billCode, QWidget* parent);

    // The printout of a bill: the report window with a kind and a number.
    // Tests replace it.
    static std::function<void(int reportType, const QString& billCode, QWidget* parent)> printBill;

    QWidget* ttBar;
    QToolButton* btnAdd;      // "     新开单     "
    QToolButton* btnMod;      // 修改
    QToolButton* btnDel;      // 删除
    QToolButton* btnView;     // 查看
    QToolButton* btnRefresh;  // 刷新
    QToolButton* btnExcel;    // 导出
    QToolButton* btnPrint;    // 打印
    QToolButton* btnSh;       // 审核
    QToolButton* btnUnSh;     // 去审
    QToolButton* btnSet;      // 设置
    QToolButton* btnClose;    // 退出
    DataGrid* DBGrid;         // the headers
    QMenu* PopupMenu;
    QAction* mmInvoice = nullptr;  // "更新发票号码" (trade kinds)

    // The operations, in their slot order.
    virtual void AddRecord();
    virtual void EditRecord();
    virtual void DelRecord();
    virtual void ViewRecord();
    virtual void RefreshRecord();
    virtual void PrintRecord();
    virtual void ConfirRecord();  // 审核
    virtual void CancelRecord();  // 去审
    // "更新发票号码"
    void UpdateInvoiceNumber();

    // The pop-up entry named `text`, or nullptr; running one acts only while
    // its toolbar button is enabled.
    QAction* popupAction(const QString& text) const;
    void triggerPopup(const QString& text);

    bool HasCurrentRow() const;
    // The current row's trimmed bill number ("" without a row).
    QString CurrentBillCode() const;

protected:
    // Loads the list again after a change, keeping the current row where it
    // can (the same bill at the same place, else the same place).
    virtual void ReloadList() = 0;
    // The grid under the list follows the current bill (empty in the base).
    virtual void RefreshDetail() {}
    // Where the grid sits; a derived page rearranges it.
    QVBoxLayout* body() const { return m_body; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool openBill(int mode, const QString& billCode);
    QToolButton* barButton(const char* name, const QString& text, const QString& hint);
    void updatePopup();

    const BillKind& m_kind;
    QVBoxLayout* m_body;
    bool m_shown = false;
};
