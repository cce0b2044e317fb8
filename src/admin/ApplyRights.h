#pragma once
// Switching menu items and window controls off according to the logged-in
// operator's rights. A denied item or control is disabled without a message.
#include <QString>

class Database;
class QMenuBar;
class QWidget;

// The property the main window sets on menu actions whose window is not
// there yet; such an action is never enabled here.
inline constexpr const char* kUnavailableProperty = "jxcUnavailable";

// Menu items (the actions directly under each top-level menu) with a rights
// row: enabled when allowed, disabled otherwise. Items without a row and the
// top-level menus keep their state. Uses dm->ADOCon and gUserCode.
void MenuPop(QMenuBar* menu);
void MenuPop(QMenuBar* menu, const Database& db, const QString& userCode);

// Disables the controls (child widgets and actions of `frm`, matched by
// objectName without regard to case) that are denied below the entry
// `parentName`. Nothing is enabled. Uses dm->ADOCon and gUserCode.
void ModuleIfTrue(const QString& parentName, QWidget* frm);
void ModuleIfTrue(const QString& parentName, QWidget* frm, const Database& db, const QString& userCode);
