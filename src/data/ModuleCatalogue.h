#pragma once
// The catalogue of modules an operator can be granted: every main-menu item
// (IfForm = 1) and every control inside a window that rights switch off
// (IfForm = 0). It fills ZlFunModule of a new account set; parents come
// before their children (UpKey < MainKey).
//
// It is also the main menu: the top-level entries (UpKey = 0) are the menus,
// captioned with their chName, and the IfForm = 1 entries below them are their
// items in catalogue order, named enName and captioned chName, with a
// separator line above those marked so.
#include <span>

struct ModuleEntry {
    int mainKey;
    int upKey;              // 0 = top level
    const char* enName;     // menu item or control objectName
    const char* chName;     // caption in the rights tree
    int ifForm;             // 1 = main-menu item, 0 = control in a window
    bool separatorBefore = false;  // a menu item: a separator line above it
};

std::span<const ModuleEntry> moduleCatalogue();
