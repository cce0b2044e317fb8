/*
 * Monthly sales window that adds the month presets, resolved from today and the current end date.
 */
#include "reports/Unit_MonthSale.h"

#include <QDateEdit>

using namespace reports;

TfrmMonthSale::TfrmMonthSale(QWidget* parent) : TfrmSalePeriod(QStringLiteral("MonthSale"), parent) {
    AddPresets(monthPresets(), [this](const QString& p) { return monthPreset(p, QDate::currentDate(), dtpEnd->date()); });
}
