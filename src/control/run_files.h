// The files of a run: their numbers in the file table, and the name of the
// intermediate file between the two conversion stages.
#pragma once

#include <string_view>

namespace veldris {

namespace fileNumber {
inline constexpr int source = 1;        // the contest data file
inline constexpr int log = 2;           // the club log
inline constexpr int intermediate = 3;  // the intermediate file
inline constexpr int station = 4;       // the station file of an EDI log
}  // namespace fileNumber

// The intermediate file, in the program's working directory.
inline constexpr std::string_view intermediateFile = "tmp.$$$";

}  // namespace veldris
