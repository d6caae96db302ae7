// Stage 2 of the conversion: the intermediate file becomes the club log
// file, page by page, and every contact line is echoed in a window below
// the first page header.
#pragma once

#include "control/program.h"

namespace veldris {

// The whole stage: targetFile as the log from the intermediate file.
void writeClubLog(Program& p);

}  // namespace veldris
