#include "records/band.h"

#include <array>

namespace veldris {

namespace {

const std::array<std::string_view, 10> bandTexts = {
    "144 MHz", "432 MHz", "1296 MHz", "2.3 GHz", "3.4 GHz",
    "5.7 GHz", "10 GHz",  "24 GHz",   "47 GHz",  "76 GHz",
};

}  // namespace

Text bandTextFor(float scoringGroup) {
    for (int group = 1; group <= 20; ++group)
        if (scoringGroup == static_cast<float>(group)) return Text(bandTexts[(group - 1) / 2]);
    return "50 MHz";
}

}  // namespace veldris
