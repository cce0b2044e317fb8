#pragma once
// Registers every query and report window under its menu module name
// ("mmViewStock", "mmCKJHDetail"), so the main menu and the home page open
// them through the command registry.
void RegisterReportWindows();
