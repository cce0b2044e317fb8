#pragma once
// The stock bills' windows: each kind's bill window registered with the bill
// lists (and whoever else opens a bill by kind), and each kind's list page
// registered under its menu item's name (the kind's module, "mmCKJH").
#include "data/BillKinds.h"

#include <QString>

class QWidget;

void RegisterBillWindows();

// What a kind registers with the bill lists: its window of type W opened as
// new (0), edit (1) or view (2).
template <class W>
bool OpenBillWindow(const BillKind&, int mode, const QString& billCode, QWidget* parent) {
    W w(parent);
    switch (mode) {
    case 0: w.AddRecord(); break;
    case 1: w.EditRecord(billCode); break;
    default: w.ViewRecord(billCode); break;
    }
    return true;
}
