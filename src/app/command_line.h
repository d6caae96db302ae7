// What the command line needs besides its parse into a run plan
// (run_plan.h): its length, and the answers to --version and --help.
#pragma once

#include <string>
#include <vector>

#include "app/run_plan.h"
#include "platform/command_text.h"

namespace veldris {

// Raises error 15 when the arguments, joined by blanks as the command line
// they came from, are longer than a text can be (text/strings.h).
void requireCommandLineFitsInAText(const std::vector<CommandArgument>& arguments);

// What the program writes for such a request (plain text, one line end at
// the end of every line).
std::string infoText(InfoRequest request);

}  // namespace veldris
