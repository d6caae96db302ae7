// The command-line parse and the composition and test of the file names.
#pragma once

#include <string_view>

#include "control/program.h"

namespace veldris {

// Sets runMode and, for names on the command line, sourceName and targetName.
// Writes nothing to the screen.
void parseCommandLine(std::string_view commandText, ProgramState& state);

// Composes sourceFile and targetFile from the directory and the names; a name
// shorter than 2 characters shows the invalid-names message and goes to the
// end of run.
void composeAndTestNames(Program& p);

}  // namespace veldris
