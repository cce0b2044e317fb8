/*
 * The trading-partner picker, built on TfrmBasePicker's search box, hint, add button and grid.
 * This class sets captions and columns, supplies the class, search and full-list queries, and on
 * confirm turns the current row into a PickedPartner, which Pick returns after exec.
 */
#include "basedata/Unit_SelectCustom.h"

#include "shell/DataGrid.h"
#include "shell/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSelectCustom::TfrmSelectCustom(const Database& db, QWidget* parent)
    : TfrmBasePicker(db, QStringLiteral("frmSelectCustom"), QStringLiteral("ZlCustomClass"), parent) {
    setWindowTitle(QStringLiteral("往来单位选择"));
    edtKey->setPlaceholderText(QStringLiteral("输入编码、名称、联系人、电话等关键字按回车键搜索"));
    lbHint->setText(QStringLiteral("双击可选中往来单位信息"));
    btnAdd->setText(QStringLiteral("新客户供应商录入(&A)"));
    DBGrid->setColumns({
        {QStringLiteral("CusCode"), QStringLiteral("往来单位简码"), ColumnKind::Text, 90},
        {QStringLiteral("CusName"), QStringLiteral("往来单位名称"), ColumnKind::Text, 180},
        {QStringLiteral("CusMan"), QStringLiteral("联系人"), ColumnKind::Text, 70},
        {QStringLiteral("CusAddr"), QStringLiteral("联系地址"), ColumnKind::Text, 160},
        {QStringLiteral("CusPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 100},
        {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱"), ColumnKind::Text, 120},
        {QStringLiteral("CusUrl"), QStringLiteral("企业网址"), ColumnKind::Text, 120},
        {QStringLiteral("CusFax"), QStringLiteral("传真号码"), ColumnKind::Text, 100},
    });
    // The add button runs the addPartner hook, with "mmCustom" passed along to the base.
    setAddAction(addPartner, QStringLiteral("mmCustom"));
    edtKey->setFocus();
}

std::optional<PickedPartner> TfrmSelectCustom::Pick(QWidget* parent, const Database& db) {
    TfrmSelectCustom frm(db, parent);
    // Cancelling gives nullopt; confirm sets m_chosen before accepting.
    if (frm.exec() != QDialog::Accepted) return std::nullopt;
    return frm.chosen();
}

void TfrmSelectCustom::confirm() {
    // An empty grid only warns and leaves the picker open.
    if (DBGrid->isEmpty()) {
        WarningBox(QStringLiteral("没有往来单位信息。"));
        return;
    }
    // With rows but no current row, the first row is taken.
    if (DBGrid->currentRow() < 0) DBGrid->setCurrentRow(0);
    m_chosen = partnerFromRecord(DBGrid->currentRecord());
    accept();
}
