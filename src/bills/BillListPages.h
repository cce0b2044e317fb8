#pragma once
// The list pages of the bill kinds (stock and money), by kind: what the main menu, the
// home page and the reminder panel open.
#include "data/BillKinds.h"

class QWidget;

// A new list page of `kind`; nullptr for a kind without one yet.
QWidget* NewBillListPage(BillKindId kind);
