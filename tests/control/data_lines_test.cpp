#include "control/data_lines.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

TEST(DataLines, ARecordStandsBehindTheLinesPassedOverBeforeIt) {
    struct Row {
        std::vector<long> passedOver;
        long record;
        long line;
    };
    const Row rows[] = {
        {{}, 1, 1},
        {{}, 7, 7},
        {{1}, 1, 2},          // an empty first line: the head record on line 2
        {{3}, 2, 2},          // passed over behind the record: no move
        {{3}, 3, 4},
        {{3, 4, 5}, 3, 6},    // a run of empty lines
        {{3, 4, 5}, 4, 7},
        {{2, 9}, 8, 9 + 1},   // both before: line 10
        {{2, 9}, 7, 8},       // record 7 on line 8, before the second
    };
    for (const Row& r : rows) {
        DataLines lines;
        for (long l : r.passedOver) lines.passOver(l);
        EXPECT_EQ(lines.lineOfRecord(r.record), r.line) << "record " << r.record;
    }
}

}  // namespace
}  // namespace veldris
