// The operator dialogue before the conversion: the help screen, the file
// selection and the log options.
#pragma once

#include "control/program.h"
#include "platform/console/keys.h"

namespace veldris {

using keys::enterKey;
using keys::escapeKey;

// The fixed notice behind "VELDRIS" on the help screen and in the end line.
inline constexpr std::string_view authorshipNotice = "(C) 2026 die VELDRIS-Entwickler";

// Shows the help screen and waits for Enter (returns) or Escape (end of run).
void showHelpAndWait(Program& p);

// Fills directory, sourceName and targetName and shows the confirmation lines.
void selectFiles(Program& p);

// Asks the scoring group, contacts per page, form feed and left margin.
void askLogOptions(Program& p);

}  // namespace veldris
