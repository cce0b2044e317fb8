/*
 * Sets the year-sale form's date range to the current calendar year, then adds the year presets.
 */
#include "reports/Unit_YearSale.h"

#include <QDateEdit>

using namespace reports;

TfrmYearSale::TfrmYearSale(QWidget* parent) : TfrmSalePeriod(QStringLiteral("YearSale"), parent) {
    const QDate today = QDate::currentDate();
    dtpBegin->setDate(QDate(today.year(), 1, 1));
    dtpEnd->setDate(QDate(today.year(), 12, 31));
    // Each preset is worked out against the date at the moment it is chosen.
    AddPresets(yearPresets(), [](const QString& p) { return yearPreset(p, QDate::currentDate()); });
}
