#pragma once
// Small building blocks of the product and partner dialogs.
#include "basedata/MasterCodes.h"

#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QWidget;

QLineEdit* NamedEdit(QWidget* parent, const char* name);

// A drop-down of fixed entries; typing picks nothing.
QComboBox* FixedList(QWidget* parent, const char* name, const QStringList& items);

// Makes `edit` a button edit: a button at its right end, a double click and
// F4 (or Alt+Down) all run `pick`. The button action carries `actionName`.
QAction* AddPickButton(QLineEdit* edit, const char* actionName, std::function<void()> pick);

// The box takes only digits and ".".
void NumbersOnly(QLineEdit* edit);

// Asks the operator with the question dialog.
Confirm AskOperator();
