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
            for (const unsigned char limit : {0x01, 0x2D, 0x62, 0x80}) {
                const std::uint64_t below = wordbytes::belowMask(w, limit);
                EXPECT_EQ(below != 0, b < limit || 'a' < limit) << "limit " << int(limit);
                if (b < limit && 'a' >= limit) {
                    EXPECT_EQ(wordbytes::firstMarked(below), at) << "limit " << int(limit);
                    EXPECT_EQ(below, wordbytes::equalMask(w, static_cast<unsigned char>(b))) << "limit " << int(limit);
                }
            }
        }
    }
}

// A ";" at one place and a ";" or another byte at a second: the mask marks
// exactly the places that hold ";", also two side by side, and the first
// place marked is the first ";".
TEST(WordBytes, EqualMaskMarksEveryMatchingPlaceAndNoOther) {
    for (const unsigned char second : {0x3B, 0x00, 0x3A, 0x3C, 0xBB, 0xFF}) {
        for (std::size_t i = 0; i < 8; ++i) {
            for (std::size_t j = 0; j < 8; ++j) {
                std::string eight(8, 'a');
                eight[i] = ';';
                if (j != i) eight[j] = static_cast<char>(second);
                std::string marks(8, '\0');
                for (std::size_t at = 0; at < 8; ++at)
                    if (eight[at] == ';') marks[at] = '\x80';
                const std::uint64_t mask = wordbytes::equalMask(wordbytes::load(eight.data()), ';');
                EXPECT_EQ(mask, wordbytes::load(marks.data())) << "byte " << int(second) << " at " << j << ", \";\" at " << i;
                EXPECT_EQ(wordbytes::firstMarked(mask), eight.find(';'))
                    << "byte " << int(second) << " at " << j << ", \";\" at " << i;
            }
        }
    }
}

// Every set of marked places, none to all eight: the count is the number
// of places.
TEST(WordBytes, CountMarkedCountsEveryPlace) {
    for (unsigned places = 0; places < 256; ++places) {
        std::string marks(8, '\0');
        int expected = 0;
        for (std::size_t at = 0; at < 8; ++at)
            if (places >> at & 1) marks[at] = '\x80', ++expected;
        EXPECT_EQ(wordbytes::countMarked(wordbytes::load(marks.data())), expected) << "places " << places;
    }
}

// Every count of digits from none to eight, each digit in every place,
// with other bytes behind them: the value is the one digit by digit gives.
TEST(WordBytes, DigitsValueOfEveryCountAndPlace) {
    for (std::size_t count = 0; count <= 8; ++count) {
        for (const char digit : {'0', '1', '5', '9'}) {
            for (std::size_t at = 0; at < 8; ++at) {
                std::string eight = "31415926";
                eight[at] = digit;
                for (std::size_t i = count; i < 8; ++i) eight[i] = "9x,\xFF"[i % 4];
                std::uint32_t expected = 0;
                for (std::size_t i = 0; i < count; ++i) expected = expected * 10 + static_cast<std::uint32_t>(eight[i] - '0');
                EXPECT_EQ(wordbytes::digitsValue(wordbytes::load(eight.data()), count), expected) << "'" << eight << "', " << count;
            }
        }
    }
}

// Up to four (eight) digits, then every byte that is no digit, then bytes
// that carry when the digits are looked for: the count stops at the first
// other byte, and four (eight) digits count as such whatever follows.
TEST(WordBytes, LeadingDigitsStopAtTheFirstOtherByte) {
    for (std::size_t count = 0; count <= 8; ++count) {
        for (int other = 0; other < 256; ++other) {
            if (other >= '0' && other <= '9') continue;
            for (const char behind : {'7', '\xFF', '\x8A', ','}) {
                std::string eight = std::string("90517263", count) + static_cast<char>(other);
                eight.resize(8, behind);
                const auto trace = testing::Message() << "count " << count << ", byte " << other << ", behind "
                                                      << int{static_cast<unsigned char>(behind)};
                const std::uint64_t w = wordbytes::load(eight.data());
                EXPECT_EQ(wordbytes::leadingDigits8(w), count) << trace;
                if (count <= 4) {
                    EXPECT_EQ(wordbytes::leadingDigits4(w), count) << trace;
                }
            }
        }
    }
    EXPECT_EQ(wordbytes::leadingDigits4(wordbytes::load("12345678")), 4u);
    EXPECT_EQ(wordbytes::leadingDigits4(wordbytes::load("0000\xFF\xFF\xFF\xFF")), 4u);
    EXPECT_EQ(wordbytes::leadingDigits8(wordbytes::load("12345678")), 8u);
    EXPECT_EQ(wordbytes::leadingDigits8(wordbytes::load("0000000\xFF")), 7u);
}

// A comparison of sixteen bytes gives one bit for each place where it
// holds, in memory order, the same by the vector unit and byte by byte.
TEST(WordBytes, MarkedBitsOfEveryPlace) {
    for (unsigned places : {0x0000u, 0x0001u, 0x8000u, 0x00FFu, 0xFF00u, 0x5A5Au, 0xFFFFu, 0x1234u}) {
        char bytes[16];
        for (int i = 0; i < 16; ++i) bytes[i] = (places >> i & 1) ? ',' : 'a';
        const wordbytes::Compared16 commas = wordbytes::load16(bytes) == ',';
        EXPECT_EQ(wordbytes::markedBits(commas), places);
        EXPECT_EQ(wordbytes::markedBitsByteByByte(commas), places);
    }
}

}  // namespace
}  // namespace veldris
