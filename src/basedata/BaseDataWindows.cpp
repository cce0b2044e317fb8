/*
 * Connects the base-data windows at start-up by setting the static hooks they call to open the
 * category dialog, the category and record pickers, the add-new editors and the employee picker.
 * It then registers the four list pages and the seven lookup-list actions in the command registry
 * under their menu item names. The database is taken by reference and its address kept in the
 * employee-picker hook, so it must outlive every later use of that hook.
 */
#include "basedata/BaseDataWindows.h"

#include "basedata/UnitBaseBaseInfoInputForm.h"
#include "basedata/UnitBaseBaseInfoLeftManager.h"
#include "basedata/Unit_ClassSelect.h"
#include "basedata/Unit_EditCKInfo.h"
#include "basedata/Unit_EditCustom.h"
#include "basedata/Unit_EditEmployee.h"
#include "basedata/Unit_EditSp.h"
#include "basedata/Unit_KgPinPaiColor.h"
#include "basedata/Unit_SelectCustom.h"
#include "basedata/Unit_SelectEmp.h"
#include "basedata/Unit_SelectSp.h"
#include "basedata/Unit_ZlCKInfo.h"
#include "basedata/Unit_ZlCustom.h"
#include "basedata/Unit_ZlEmployee.h"
#include "basedata/Unit_ZlSp.h"
#include "data/Database.h"
#include "data/LookupLists.h"
#include "shell/CommandRegistry.h"

#include <utility>

void RegisterBaseDataWindows(const Database& db) {
    // The employee-picker hook captures this address, so it reads the same Database object on
    // every call.
    const Database* d = &db;

    // The windows that open one another: category dialog, pickers.
    TfrmBaseBaseInfoLeftManager::classDialog = [](QWidget* parent, const QString& table) {
        TfrmClassSelect dlg(parent);
        dlg.ShowMe(table);
    };
    TfrmBaseBaseInfoInput::pickClass = [](QWidget* parent, const QString& table) -> std::optional<QString> {
        // An empty pick means the dialog was cancelled and becomes nullopt.
        const QString picked = TfrmClassSelect::Pick(table, parent);
        if (picked.isEmpty()) return std::nullopt;
        return picked;
    };
    // Each picker's "add" opens the matching editor through the AddNew template.
    TfrmSelectSp::addProduct = &TfrmBaseBaseInfoInput::AddNew<TfrmEditSp>;
    TfrmSelectCustom::addPartner = &TfrmBaseBaseInfoInput::AddNew<TfrmEditCustom>;
    TfrmSelectEmp::addEmployee = &TfrmBaseBaseInfoInput::AddNew<TfrmEditEmployee>;
    TfrmEditCKInfo::pickEmployee = [d](QWidget* parent) -> std::optional<QString> {
        const std::optional<PickedEmployee> e = TfrmSelectEmp::Pick(parent, *d);
        if (!e) return std::nullopt;
        // Only the picked employee's name is passed back to the warehouse editor.
        return e->empName;
    };

    // The lists of the main menu.
    commands::registerPage(QStringLiteral("mmSpInfo"), QStringLiteral("TfrmZlSp"), [] { return new TfrmZlSp; });
    // Each page is registered with its menu item, its class name and a factory that builds a new
    // page on each call.
    commands::registerPage(QStringLiteral("mmCustom"), QStringLiteral("TfrmZlCustom"), [] { return new TfrmZlCustom; });
    commands::registerPage(QStringLiteral("mmEmp"), QStringLiteral("TfrmZlEmployee"), [] { return new TfrmZlEmployee; });
    commands::registerPage(QStringLiteral("mmCkInfo"), QStringLiteral("TfrmZlCKInfo"), [] { return new TfrmZlCKInfo; });

    // The seven lookup lists, each in the same modal dialog.
    const std::pair<const char*, LookupType> lookups[] = {
        {"mmPinPai", LookupBrand},       {"mmkg", LookupSpec},        {"mmDW", LookupUnit},
        {"mmColor", LookupColour},       {"mmFeeClass", LookupFeeType}, {"mmMoneyType", LookupSettlement},
        {"mmInOutType", LookupInOutType}};
    // C++17 lambdas cannot capture a structured binding directly, so type is copied in with an
    // init-capture; each action opens a temporary TfrmGroup for its list type.
    for (const auto& [item, type] : lookups)
        commands::registerAction(QLatin1String(item), [type = type](QWidget* parent) { TfrmGroup(parent).ShowME(type); });
}
