#pragma once
// The master-data windows: the lists the main menu opens (products, partners,
// employees, warehouses, the lookup lists) registered under their menu
// items' names, and the hooks by which the master-data windows open one
// another (category dialog, the pickers' "add", the employee picker).
class Database;

void RegisterBaseDataWindows(const Database& db);
