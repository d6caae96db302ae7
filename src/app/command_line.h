// The command-line parse.
#pragma once

#include <string_view>

#include "control/state.h"

namespace veldris {

// Sets runMode and, for names on the command line, sourceName and targetName.
// Writes nothing to the screen.
void parseCommandLine(std::string_view commandText, ProgramState& state);

}  // namespace veldris
