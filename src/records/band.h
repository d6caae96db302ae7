// The band of a DARC scoring group: two groups a band, the first single
// and the second multi operator, from 144 MHz (groups 1 and 2) to 76 GHz
// (groups 19 and 20).
#pragma once

#include <optional>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

// The group a value of the dialogue stands for: a whole number 1 to 20.
std::optional<int> scoringGroupNumber(float scoringGroup);

// The band as the page header of the club log shows it ("432 MHz",
// "1296 MHz", "2.3 GHz"); "50 MHz" for a value that is no group.
Text bandTextFor(float scoringGroup);

// The band as the log options' band table writes it, which is also how
// the EDI file names it ("432 MHz", "1,3 GHz", "2,3 GHz"); empty for a
// value that is no group.
std::string_view bandNameFor(float scoringGroup);

// Whether the group is the multi-operator group of its band.
bool isMultiOperatorGroup(int group);

}  // namespace veldris
