#pragma once
// Registers the bill windows with the bill lists (and whoever else opens a
// bill by kind): each kind that has its window.
void RegisterBillWindows();
