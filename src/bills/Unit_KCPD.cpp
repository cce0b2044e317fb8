/*
 * Opens the stock-take bill list for the KCPD bill kind.
 */
#include "bills/Unit_KCPD.h"

TfrmKCPD::TfrmKCPD(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::KCPD), parent) {}
