/*
 * Warehouse transfer list, bound to the CKDB kind's row.
 */
#include "bills/Unit_CKDB.h"

TfrmCKDB::TfrmCKDB(QWidget* parent) : TfrmBaseDataLeftManager(billKind(BillKindId::CKDB), parent) {}
