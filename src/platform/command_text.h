// The command text of the process.
#pragma once

#include "text/cp437.h"

namespace veldris {

// What follows the program's name: the arguments joined with single blanks,
// converted from UTF-8 to code page 437 (characters it lacks left out), with
// the blanks (byte 32 only) at its start removed.
Text readCommandText(int argc, const char* const* argv);

}  // namespace veldris
