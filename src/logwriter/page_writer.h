// Stage 2 of the conversion: the intermediate file becomes the club log
// file, page by page, and every contact line is echoed in a window below
// the first page header.
#pragma once

#include "control/program.h"

namespace veldris {

// The whole stage: targetFile as the log from the intermediate file, which
// stage 1 left open as file 3. The log takes the target's place at its
// close; a read error of the intermediate file stops with the read-failure
// message.
void writeClubLog(Program& p);

}  // namespace veldris
