// The band of a DARC scoring group: two groups a band (single and multi
// operator), from 144 MHz (groups 1 and 2) to 76 GHz (groups 19 and 20).
#pragma once

#include "text/cp437.h"

namespace veldris {

// The band as the page header of the club log shows it ("432 MHz",
// "1296 MHz", "2.3 GHz"); "50 MHz" for a value that is no group.
Text bandTextFor(float scoringGroup);

}  // namespace veldris
