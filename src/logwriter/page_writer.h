// Stage 2 of the conversion: the intermediate file becomes the club log
// file, page by page, and every contact line is echoed in a window below
// the first page header.
#pragma once

#include <array>

#include "control/program.h"

namespace veldris {

using PageHeader = std::array<Text, 7>;

// The whole stage: targetFile as file 2 from "tmp.$$$" as file 3.
void writeClubLog(Program& p);

// `leftMargin` blanks to the club log file, no line end.
void writeMargin(Program& p);

// The seven header lines of the page `pageNumber`, without margin.
PageHeader buildPageHeader(const ProgramState& state);

// The header of the current page to the club log file, each line behind
// the margin.
void writePageHeader(Program& p);

// The page separator (no margin), then the next page's header.
void breakPage(Program& p);

}  // namespace veldris
