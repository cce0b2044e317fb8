#pragma once
// The bill lists with the left search panel ("查询信息": year and month
// lists, the two dates, a search field and text, the audit state) and the
// lines of the current bill in a grid under the list. A concrete list is its
// kind:
//
//   TfrmCKJH::TfrmCKJH(QWidget* parent)
//       : TfrmBaseDataLeftManager(billKind(BillKindId::CKJH), parent) {}
//
// A new list shows the current month, every state, no text condition.
#include "bills/BillLists.h"
#include "bills/UnitBaseDataManager.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;

class TfrmBaseDataLeftManager : public TfrmBaseDataManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataLeftManager(const BillKind& kind, QWidget* parent = nullptr);

    QSplitter* Splitter1;      // left panel | lists
    QSplitter* Splitter2;      // headers / lines
    QTabWidget* pcLeft;        // "查询信息"
    QListWidget* lstYear;      // 上一年 下一年 前年 去年 今年
    QListWidget* lstMonth;     // 1月份 … 12月份 全年 上半年 下半年
    QDateEdit* dt1;            // 开始日期
    QDateEdit* dt2;            // 结束日期
    QComboBox* cbbField;       // 查询字段
    QLineEdit* edtKey;         // 查询内容
    QCheckBox* cbxLike;        // 确精查询
    QPushButton* btnSearch;    // 查询(&S)
    QRadioButton* rbAudited;   // 查看已审核单据
    QRadioButton* rbUnaudited; // 查看未审核单据
    QRadioButton* rbAll;       // 查看全部单据
    DataGrid* DBGridDetail;    // the lines of the current bill

    // The search-field box, from the kind's search fields.
    virtual void FillComboBoxField();
    // Searches and reloads the list (under the progress window).
    void SearchRecord(const QDate& begin, const QDate& end, TBillState state, bool like, const QString& value,
                      const QString& column);
    // "查询(&S)": the dates, the field, the text and "确精查询" as they stand.
    void Search();
    // The current month, every state, no text condition.
    void RefreshRecord() override;

    const TSearchObj& searchObj() const { return FSearchObj; }

    // "Today" for the period choices; tests replace it.
    static std::function<QDate()> today;

protected:
    void ReloadList() override;
    void RefreshDetail() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the search of FSearchObj; false (after the message) on a failure.
    bool runSearch(bool withDetail = true);
    void choosePeriod(const BillPeriod& period);
    void showSearchState();
    void selectTodaysChoices();  // "今年" and this month in the two lists

    TSearchObj FSearchObj;
};
