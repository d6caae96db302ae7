/*
 * Hands the arguments to runProgram and returns its exit status.
 */
#include "app/run.h"

int main(int argc, char** argv) { return veldris::runProgram(argc, argv); }
