/*
 * Adds a bank account box to the base query window and passes the chosen account's id to the query
 * through Options().
 */
#include "reports/Unit_BankDetail.h"

#include "money/BankAccounts.h"
#include "reports/ReportWindowHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QToolButton>

using namespace reports;
using reportwindows::reportOf;

TfrmBankDetail::TfrmBankDetail(QWidget* parent) : TfrmBaseQueryLeftManager(reportOf("BankDetail"), parent) {
    btnView->hide();
    btnPrint->hide();
    errorPrefix = QStringLiteral("生成银行帐户收支明细时发生错误,请重试：");
    cbBank = new QComboBox(this);
    cbBank->setObjectName(QStringLiteral("cbBank"));
    // The blank first item stands for no account; a failed load leaves only that item.
    cbBank->addItem(QString());
    try {
        cbBank->addItems(money::BankAccountItems(db()));
    } catch (const DbError&) {
    }
    filters()->addRow(QStringLiteral("银行帐户"), cbBank);
}

ReportOptions TfrmBankDetail::Options() const {
    ReportOptions o = TfrmBaseQueryLeftManager::Options();
    // A zero id from BankIdOf leaves o.bank unset.
    if (const int id = money::BankIdOf(cbBank->currentText())) o.bank = id;
    return o;
}
