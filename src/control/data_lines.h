// Where the records of the intermediate file stand in the data file: its
// lines hold one record each, except the empty ones that stage 1 passes
// over. A message about a record names the line as an editor counts it.
#pragma once

#include <cstddef>
#include <vector>

namespace veldris {

class DataLines {
public:
    // Stage 1 passed over the data file's line `line` (1 is the first);
    // lines are passed over in ascending order.
    void passOver(long line) { passedOver_.push_back(line); }

    // The data file's line of record `record` (1 the head record, 2 the
    // station record, 3 the first contact). Fastest when asked in order.
    long lineOfRecord(long record) const;

    void clear() { passedOver_.clear(); }

private:
    std::vector<long> passedOver_;
};

}  // namespace veldris
