// The command line of the process.
#pragma once

#include <vector>

#include "text/cp437.h"

namespace veldris {

// One argument after the program's name, converted from UTF-8 to code
// page 437. A character that code page 437 lacks (or a byte that is no
// UTF-8) stands in `text` as "?", and `inCodePage` is false.
struct CommandArgument {
    Text text;
    bool inCodePage = true;
};

// The arguments after the program's name, each one as the shell passed it.
std::vector<CommandArgument> readCommandArguments(int argc, const char* const* argv);

}  // namespace veldris
