// The command-line parse.
#pragma once

#include <string>
#include <vector>

#include "app/run_plan.h"
#include "control/state.h"
#include "platform/command_text.h"

namespace veldris {

// Sets runMode and, for names on the command line, sourceName, targetName
// and commandLineFault. No argument (or only empty or blank ones) is the
// interactive mode, one argument "-h", "-?" or "-H" the help request; any
// other arguments are names, the first the source, the second the target
// (further ones are shown with the target, joined by blanks, and make the
// names invalid). Writes nothing to the screen.
void parseCommandLine(const std::vector<CommandArgument>& arguments, ProgramState& state);

// Raises error 15 when the arguments, joined by blanks as the command line
// they came from, are longer than a text can be (text/strings.h).
void requireCommandLineFitsInAText(const std::vector<CommandArgument>& arguments);

// One argument, exactly "--version" or "--help".
InfoRequest infoRequest(const std::vector<CommandArgument>& arguments);

// What the program writes for such a request (plain text, one line end at
// the end of every line).
std::string infoText(InfoRequest request);

}  // namespace veldris
