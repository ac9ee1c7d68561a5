// walker: the program's entry point. Everything it does is the start-up procedure's.

#include "app/start_up.h"

int main(int argc, char** argv) { return StartUp(argc, argv); }
