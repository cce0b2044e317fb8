// jxc: the purchase, sales and stock program.
#include "app/AppStart.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
