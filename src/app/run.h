// The program's entry: sets up the console and the files and runs the main
// sequence.
#pragma once

namespace veldris {

// Runs the program with its command line; returns the exit status.
int runProgram(int argc, char** argv);

}  // namespace veldris
