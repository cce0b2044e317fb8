#pragma once
// The program's start-up sequence, from the account-set window to the main
// window. Returns the process exit code.
int RunProgram(int argc, char** argv);
