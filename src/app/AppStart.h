#pragma once
// The program's start-up sequence, from the account-set window to the main
// window. Returns the process exit code.
int RunProgram(int argc, char** argv);

class QCoreApplication;
// Qt's own dialogs (file, print, preview, colour, buttons) in Simplified
// Chinese, from the distribution's Qt translations. False when none was found.
bool LoadQtTranslations(QCoreApplication& app);
