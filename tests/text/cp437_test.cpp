#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace veldris {
namespace {

TEST(Cp437, LiteralsHoldCodePageBytes) {
    EXPECT_EQ("nicht gültig!"_cp, std::string_view("nicht g\x81ltig!"));
    EXPECT_EQ("Logbücher drücken ß Ä Ö Ü ä ö"_cp,
              std::string_view("Logb\x81" "cher dr\x81" "cken \xE1 \x8E \x99 \x9A \x84 \x94"));
    EXPECT_EQ("tmp.$$$"_cp, std::string_view("tmp.$$$"));
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        const Text one(1, static_cast<char>(b));
        bool complete = false;
        EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(one), &complete), one) << "byte " << b;
        EXPECT_TRUE(complete) << "byte " << b;
    }
}

TEST(Cp437, GlyphsOfControlBytesArePictures) {
    EXPECT_EQ(cp437::toUtf8("\x01\x07\x0D\x1B\x7F"), "☺•♪←⌂");
    EXPECT_EQ(cp437::toUtf8("\xB0\xC4\xDB\xE1\xFE\xFF"), "░─█ß■\u00A0");
}

// The display form both ways: appended to a text, and written into room
// of longestDisplayUtf8 bytes a byte, where nothing beyond that room may
// be touched. Returns the appended form; a written form that differs is a
// failure.
std::string displayForm(std::string_view text) {
    std::string appended = "prefix ";
    cp437::appendDisplayUtf8(appended, text);
    appended.erase(0, 7);
    constexpr char untouched = '\x7F';
    std::string room(cp437::longestDisplayUtf8 * text.size() + 16, untouched);
    const char* end = cp437::writeDisplayUtf8(room.data(), text);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), appended);
    EXPECT_EQ(room.substr(room.size() - 16), std::string(16, untouched)) << "beyond the room";
    return appended;
}

TEST(Cp437, DisplayFormShowsEveryByteAsItsGlyphAndByteZeroAsABlank) {
    Text all;
    for (int b = 255; b >= 0; --b) all += static_cast<char>(b);
    Text blanked = all;
    blanked.back() = ' ';
    const struct {
        std::string_view name;
        std::string_view text;
        std::string expected;
    } rows[] = {
        {"empty", "", ""},
        {"plain ASCII only", "QQ4RTV/P 59001", "QQ4RTV/P 59001"},
        {"others at both ends", "\x81" "ab\x0D", "üab♪"},
        {"byte 0 between plain bytes", std::string_view("a\0b", 3), "a b"},
        {"others side by side", "\xC4\xC4\xDB", "──█"},
        {"all bytes", all, cp437::toUtf8(blanked)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(displayForm(row.text), row.expected);
    }
    // Every byte at every place of plain texts shorter than a word, one
    // word long, and longer than one, two or several words or blocks of
    // sixteen.
    for (int b = 0; b < 256; ++b) {
        const Text one(1, static_cast<char>(b));
        const std::string glyph = b == 0 ? " " : cp437::toUtf8(one);
        for (const std::size_t length :
             {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 48, 63, 64, 65, 73, 79, 80, 81, 129}) {
            for (std::size_t at = 0; at < length; ++at) {
                Text text(length, 'a');
                text[at] = static_cast<char>(b);
                SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at) + " of " +
                             std::to_string(length));
                EXPECT_EQ(displayForm(text), std::string(at, 'a') + glyph + std::string(length - 1 - at, 'a'));
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// Words are tested for plain ASCII by sums over all their bytes at once,
// where a byte next to another can carry into it or borrow from it: every
// pair of bytes side by side, at a word's edge and inside it, must still
// come out as the two glyphs.
TEST(Cp437, DisplayFormOfEveryPairOfBytesSideBySide) {
    const Text plain(24, 'a');
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const Text pair{static_cast<char>(first), static_cast<char>(second)};
            std::string glyphs;
            for (const char c : pair) glyphs += c == 0 ? " " : cp437::toUtf8(Text(1, c));
            for (const std::size_t at : {0, 3, 7, 15, 22}) {
                Text text = plain;
                text.replace(at, 2, pair);
                const std::string expected = std::string(at, 'a') + glyphs + std::string(plain.size() - at - 2, 'a');
                std::string appended;
                cp437::appendDisplayUtf8(appended, text);
                std::string room(cp437::longestDisplayUtf8 * text.size(), ' ');
                const char* end = cp437::writeDisplayUtf8(room.data(), text);
                room.resize(static_cast<std::size_t>(end - room.data()));
                if (appended != expected || room != expected) {
                    ADD_FAILURE() << "bytes " << first << ", " << second << " at " << at;
                    return;
                }
            }
        }
    }
}

TEST(Cp437, CharactersOutsideTheCodePageAreLeftOut) {
    bool complete = true;
    EXPECT_EQ(cp437::fromUtf8("a€b\xFF" "c", &complete), "abc");
    EXPECT_FALSE(complete);
    EXPECT_EQ(cp437::fromUtf8("β"), "\xE1");
    EXPECT_EQ(cp437::fromUtf8("\xC3"), "");  // cut off in the middle
}

}  // namespace
}  // namespace veldris
