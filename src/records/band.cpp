/*
 * Turns a scoring group held as a float into its band by checking it to be a whole group number,
 * then halving that into an index shared by two tables of spellings.
 */
#include "records/band.h"

#include <array>

namespace veldris {

namespace {

const std::array<std::string_view, 10> bandTexts = {
    "144 MHz", "432 MHz", "1296 MHz", "2.3 GHz", "3.4 GHz",
    "5.7 GHz", "10 GHz",  "24 GHz",   "47 GHz",  "76 GHz",
};

const std::array<std::string_view, 10> bandNames = {
    "144 MHz", "432 MHz", "1,3 GHz", "2,3 GHz", "3,4 GHz", "5,7 GHz", "10 GHz", "24 GHz", "47 GHz", "76 GHz",
};

// Groups 1 and 2 give 0, groups 19 and 20 give 9; a group above 20 would index past the tables.
std::size_t bandIndex(int group) { return static_cast<std::size_t>((group - 1) / 2); }

}  // namespace

std::optional<int> scoringGroupNumber(float scoringGroup) {
    // Numbers this small are exact in a float, so 3.5 or a NaN equals none of them.
    for (int group = 1; group <= 20; ++group)
        if (scoringGroup == static_cast<float>(group)) return group;
    return std::nullopt;
}

Text bandTextFor(float scoringGroup) {
    const std::optional<int> group = scoringGroupNumber(scoringGroup);
    return group ? Text(bandTexts[bandIndex(*group)]) : Text("50 MHz");
}

std::string_view bandNameFor(float scoringGroup) {
    const std::optional<int> group = scoringGroupNumber(scoringGroup);
    return group ? bandNames[bandIndex(*group)] : std::string_view();
}

bool isMultiOperatorGroup(int group) { return group % 2 == 0; }

}  // namespace veldris
