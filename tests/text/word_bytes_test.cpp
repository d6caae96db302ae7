#include "text/word_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace veldris {
namespace {

// Every byte value in every one of the eight places, among bytes that
// match none of the tests.
TEST(WordBytes, EachTestFindsItsBytesInEveryPlace) {
    for (int b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < 8; ++at) {
            std::string eight(8, 'a');
            eight[at] = static_cast<char>(b);
            const std::uint64_t w = wordbytes::load(eight.data());
            SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at));
            EXPECT_EQ(wordbytes::anyBelow(w, 0x2D), b < 0x2D);
            EXPECT_EQ(wordbytes::anyBelow(w, 0x20), b < 0x20);
            EXPECT_EQ(wordbytes::anyEqual(w, ';'), b == ';');
            EXPECT_EQ(wordbytes::anyEqual(w, 0x7F), b == 0x7F);
            EXPECT_EQ(wordbytes::anyHigh(w), b >= 0x80);
        }
    }
}

}  // namespace
}  // namespace veldris
