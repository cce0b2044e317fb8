#pragma once
// Switching a window's controls off by the operator's rights. The rights are
// read by the operators' subsystem, which sits beside some windows that ask
// (the master-data lists), so they ask here; the program installs the rule
// at start. Without one nothing is switched off.
#include <functional>

class QString;
class QWidget;

using ControlRightsHook = std::function<void(const QString& parentName, QWidget* frm)>;
void SetControlRightsHook(ControlRightsHook hook);

// Disables the controls of `frm` denied below the rights entry `parentName`.
void ApplyControlRights(const QString& parentName, QWidget* frm);
