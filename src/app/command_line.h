// The command-line parse.
#pragma once

#include <string>
#include <string_view>

#include "control/state.h"

namespace veldris {

// Sets runMode and, for names on the command line, sourceName and targetName.
// Writes nothing to the screen.
void parseCommandLine(std::string_view commandText, ProgramState& state);

// The two requests answered on standard output before any console is set
// up: the command text exactly "--version" or "--help".
enum class InfoRequest { None, Version, Usage };
InfoRequest infoRequest(std::string_view commandText);

// What the program writes for such a request (plain text, one line end at
// the end of every line).
std::string infoText(InfoRequest request);

}  // namespace veldris
