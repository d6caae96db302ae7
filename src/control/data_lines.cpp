#include "control/data_lines.h"

#include <algorithm>

namespace veldris {

long DataLines::lineOfRecord(long record) const {
    // Record r stands on the line L for which L minus the lines passed over
    // up to L is r: every line passed over at or before the record's line
    // moves it one further.
    long line = record;
    auto passed = passedOver_.begin();
    while (passed != passedOver_.end() && *passed <= line) {
        ++line;
        ++passed;
    }
    return line;
}

}  // namespace veldris
