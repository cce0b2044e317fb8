#pragma once
// The money windows: the four money bill kinds' windows registered with the
// bill lists and their list pages, the bank accounts and balances, the
// opening balances and the advances, each list registered under its menu
// item's name.
void RegisterMoneyWindows();
