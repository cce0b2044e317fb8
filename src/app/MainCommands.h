#pragma once
// What each main-menu item does. Every subsystem registers its windows with
// the command registry under the menu items' names; the main window binds
// each registered name to its item and keeps a few items of its own (close
// all pages, restart, lock, exit, the server connection, help, about). Items
// bound here are enabled (subject to the operator's rights); the others
// belong to windows the program does not have yet and stay disabled.
#include <functional>

class Database;
class QString;
class TfrmMain;

// Runs every subsystem's registration (windows, the hooks by which windows
// open one another, the rights of window controls, "ViewBill").
void RegisterWindows(const Database& db);

void BindMainCommand(TfrmMain& main, const QString& item, std::function<void()> run);
void BindMainCommands(TfrmMain& main, const Database& db);
