// The run, step by step: help screen, file selection, log options, names,
// the two conversion stages, and the end of run with the end line.
#pragma once

#include <string_view>

#include "control/program.h"

namespace veldris {

// Runs the whole sequence for a command text. Returns after the end line;
// an immediate stop (error trap, operator break) leaves as ProgramStop.
void runMainSequence(Program& p, std::string_view commandText);

// Composes sourceFile and targetFile from the directory and the names; a name
// shorter than 2 characters shows the invalid-names message and goes to the
// end of run.
void composeAndTestNames(Program& p);

}  // namespace veldris
