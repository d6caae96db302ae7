#include "records/band.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

// The page header's band, the band table's (and the EDI file's), and the
// section, for every group and for values that are no group.
TEST(Band, EveryGroupHasItsBandInBothSpellings) {
    struct Row {
        float group;
        std::string_view headerText;
        std::string_view name;
    };
    const Row rows[] = {
        {1, "144 MHz", "144 MHz"}, {2, "144 MHz", "144 MHz"}, {3, "432 MHz", "432 MHz"},
        {5, "1296 MHz", "1,3 GHz"}, {8, "2.3 GHz", "2,3 GHz"},  {9, "3.4 GHz", "3,4 GHz"},
        {12, "5.7 GHz", "5,7 GHz"}, {13, "10 GHz", "10 GHz"},   {16, "24 GHz", "24 GHz"},
        {17, "47 GHz", "47 GHz"},   {20, "76 GHz", "76 GHz"},   {2.5f, "50 MHz", ""},
        {0, "50 MHz", ""},          {21, "50 MHz", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(bandTextFor(r.group), r.headerText) << r.group;
        EXPECT_EQ(bandNameFor(r.group), r.name) << r.group;
    }
    // The first group of a band is single operator, the second multi.
    for (const auto& [group, multi] : {std::pair{1, false}, {2, true}, {3, false}, {19, false}, {20, true}})
        EXPECT_EQ(isMultiOperatorGroup(group), multi) << group;
}

}  // namespace
}  // namespace veldris
