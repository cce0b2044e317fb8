// jxc: the purchase, sales and stock program.
#include "shell/AppStart.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
