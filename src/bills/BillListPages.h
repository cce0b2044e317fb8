#pragma once
// The list pages of the stock bill kinds, by kind: what the main menu, the
// home page and the reminder panel open (through the kinds' menu items).
#include "data/BillKinds.h"

class QWidget;

// A new list page of a stock kind `kind`; nullptr for any other kind.
QWidget* NewBillListPage(BillKindId kind);
