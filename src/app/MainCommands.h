#pragma once
// What each main-menu item does. Items bound here are enabled (subject to the
// operator's rights); the others belong to windows the program does not have
// yet and stay disabled.
#include <functional>

class Database;
class QString;
class TfrmMain;

void BindMainCommand(TfrmMain& main, const QString& item, std::function<void()> run);
void BindMainCommands(TfrmMain& main, const Database& db);
