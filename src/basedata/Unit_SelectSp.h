#pragma once
// "商品选择": the product picker of the bill windows and the label window.
// Lists enabled products by category or search, several rows can be marked
// (Ctrl/Shift+click, drag, Shift+arrows, Ctrl+Space); with a warehouse it
// shows each product's stock there in a column and in the stock panel.
//
//   QList<PickedProduct> chosen = TfrmSelectSp::Pick(this, db, "JH", ckId);
//   if (chosen.isEmpty()) return;  // cancelled
//
// For the search typed into a bill line's code cell the caller presets the
// list: Pick(this, db, "DB", ckId, productCellSearchQuery(ckId, text)).
#include "basedata/UnitBasePicker.h"

class QFrame;

class TfrmSelectSp : public TfrmBasePicker {
    Q_OBJECT
public:
    // `billType`: the bill kind code ("JH", "SX", "RK", "CK", "PD", "DB", …);
    // `ckId`: the warehouse, kNoWarehouse for none.
    TfrmSelectSp(const Database& db, const QString& billType, int ckId = kNoWarehouse, QWidget* parent = nullptr);

    // Shows the picker modally. The marked products in list order (the
    // current row when none is marked); empty when cancelled. `preset`
    // replaces the first list (search mode).
    static QList<PickedProduct> Pick(QWidget* parent, const Database& db, const QString& billType,
                                     int ckId = kNoWarehouse, const std::optional<SqlText>& preset = {});

    // Lists `query` instead of the root category when first shown.
    void presetList(const SqlText& query);

    // Opens the product edit dialog to add a product; true when one was
    // added. Set once by the product window's unit; null leaves
    // "新商品录入(&A)" disabled.
    static inline std::function<bool(QWidget*)> addProduct;

    QString GetSpCode() const { return m_spCode; }  // empty when cancelled
    const QList<PickedProduct>& chosen() const { return m_chosen; }
    // The product of the grid's current row (nullopt with none).
    std::optional<PickedProduct> currentProduct() const;

    void confirm() override;

    QFrame* pnlStock;  // "该商品在当前仓库下 库存数量为：" and lbCount
    QLabel* lbCount;

protected:
    SqlText classQuery(const QList<int>& classIds) const override;
    SqlText searchQuery(const QString& key) const override;
    SqlText allQuery() const override;
    void rowDoubleClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    void applyPriceColumns();
    void showStock();

    QString m_billType;
    int m_ckId;
    QString m_spCode;
    QList<PickedProduct> m_chosen;
};
