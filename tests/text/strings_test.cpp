#include "text/strings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <functional>
#include <string>

#include "text/error.h"

namespace veldris {
namespace {

using testing::errorOf;

const std::string longest(maxTextLength, 'x');
const std::string tooLong(maxTextLength + 1, 'x');

TEST(Substrings, LeftRightAndMid) {
    const struct {
        const char* name;
        Text result;
        const char* expected;
    } cases[] = {
        {"left 4 of date", leftText("19950902", 4), "1995"},
        {"left 0", leftText("abc", 0), ""},
        {"left beyond the end", leftText("abc", 9), "abc"},
        {"left of empty", leftText("", 3), ""},
        {"right 2 of date", rightText("19950902", 2), "02"},
        {"right 0", rightText("abc", 0), ""},
        {"right beyond the start", rightText("abc", 9), "abc"},
        {"mid 5 for 2", midText("19950902", 5, 2), "09"},
        {"mid from 1", midText("abc", 1, 2), "ab"},
        {"mid at the last byte", midText("abc", 3, 1), "c"},
        {"mid one beyond the end", midText("abc", 4, 1), ""},
        {"mid far beyond the end", midText("abc", 30000, 1), ""},
        {"mid count past the end", midText("abcdef", 4, 100), "def"},
        {"mid count 0", midText("abc", 2, 0), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    // Bytes are bytes: a zero byte is part of the text.
    EXPECT_EQ(midText(std::string_view("a\0b", 3), 2, 2), std::string_view("\0b", 2));
}

TEST(Substrings, IllegalArguments) {
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"left -1", [] { leftText("abc", -1); }},
        {"right -1", [] { rightText("abc", -1); }},
        {"mid start 0", [] { midText("abc", 0, 1); }},
        {"mid start -5", [] { midText("abc", -5, 1); }},
        {"mid count -1", [] { midText("abc", 1, -1); }},
        {"overwrite start 0", [] { Text t = "abc"; overwriteMid(t, 0, 1, "x"); }},
        {"overwrite count -1", [] { Text t = "abc"; overwriteMid(t, 1, -1, "x"); }},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.action), err::illegalArgument) << c.name;
}

TEST(OverwriteMid, KeepsTheLength) {
    const struct {
        const char* target;
        int start;
        int count;
        const char* source;
        const char* expected;
    } cases[] = {
        {";;x", 2, 1, " ", "; x"},
        {"abcdef", 2, 3, "XYZW", "aXYZef"},  // count limits
        {"abcdef", 2, 9, "XY", "aXYdef"},    // source limits
        {"abcdef", 5, 9, "XYZW", "abcdXY"},  // end of target limits
        {"abcdef", 7, 1, "X", "abcdef"},     // start beyond the end
        {"abcdef", 1, 0, "X", "abcdef"},
        {"abcdef", 1, 3, "", "abcdef"},
        {"", 1, 3, "XYZ", ""},
    };
    for (const auto& c : cases) {
        Text target = c.target;
        overwriteMid(target, c.start, c.count, c.source);
        EXPECT_EQ(target, c.expected) << "'" << c.target << "' at " << c.start << " for " << c.count << " with '"
                                      << c.source << "'";
    }
    Text unchanged = "abc";
    EXPECT_EQ(errorOf([&] { overwriteMid(unchanged, 0, 1, "x"); }), err::illegalArgument);
    EXPECT_EQ(unchanged, "abc");
}

struct PatternCase {
    const char* s;
    const char* pattern;
    const char* before;
    int count;
    const char* removed;
    const char* trimmed;
};

TEST(PatternOperations, FindNonOverlappingCopiesFromTheLeft) {
    const PatternCase cases[] = {
        // s          pattern  textBefore  count  removeAll  trimLeading
        {"a;b;c", ";", "a", 2, "abc", "a;b;c"},
        {";b", ";", "", 1, "b", "b"},
        {"a;b;;c", ";", "a", 3, "abc", "a;b;;c"},
        {";;", ";", "", 2, "", ""},
        {";;a;b", ";", "", 3, "ab", "a;b"},
        {"no fields", ";", "no fields", 0, "no fields", "no fields"},
        {"aaaa", "aa", "", 2, "", ""},
        {"aaa", "aa", "", 1, "a", "a"},
        {"aabb", "ab", "a", 1, "ab", "aabb"},
        {"abab;x", "ab", "", 2, ";x", ";x"},
        {" 59", " ", "", 1, "59", "59"},
        {"  x ", " ", "", 3, "x", "x "},
        {"", ";", "", 0, "", ""},
        {"abc", "", "abc", 0, "abc", "abc"},
        {"ab", "abc", "ab", 0, "ab", "ab"},
        {"abc", "abc", "", 1, "", ""},
        {"jJ", "J", "j", 1, "j", "jJ"},
    };
    for (const PatternCase& c : cases) {
        const std::string row = std::string("s '") + c.s + "' pattern '" + c.pattern + "'";
        EXPECT_EQ(textBefore(c.s, c.pattern), c.before) << row;
        EXPECT_EQ(countOccurrences(c.s, c.pattern), c.count) << row;
        EXPECT_EQ(removeAll(c.s, c.pattern), c.removed) << row;
        EXPECT_EQ(trimLeading(c.s, c.pattern), c.trimmed) << row;
    }
}

TEST(CharText, OneByteOfThatValue) {
    for (int code = 0; code <= 255; ++code) {
        const Text t = charText(code);
        ASSERT_EQ(t.size(), 1u) << "code " << code;
        EXPECT_EQ(static_cast<unsigned char>(t[0]), code) << "code " << code;
    }
    for (const int code : {-1, 256, 32767, -32768})
        EXPECT_EQ(errorOf([&] { charText(code); }), err::illegalArgument) << "code " << code;
}

TEST(CompareTexts, UnsignedByteOrder) {
    const struct {
        std::string a;
        std::string b;
        int order;
    } cases[] = {
        {"", "", 0},
        {"j", "j", 0},
        {"j", "J", 1},
        {"J", "j", -1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "a", -1},
        {"\x81", "z", 1},  // bytes above 127 sort after ASCII
        {"z", "\xFF", -1},
        {std::string("a\0", 2), "a", 1},
        {"abd", "abc", 1},
    };
    for (const auto& c : cases) {
        const int got = compareTexts(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << "'" << c.a << "' against '" << c.b << "'";
    }
}

TEST(JoinAndLength, UpToTheLongestText) {
    EXPECT_EQ(join("OB960204", ".DAT"), "OB960204.DAT");
    EXPECT_EQ(join("", ""), "");
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength(std::string_view("a\0b", 3)), 3);
    EXPECT_EQ(join(longest.substr(1), "y").size(), longest.size());
    EXPECT_EQ(errorOf([] { join(longest, "y"); }), err::textTooLong);
}

TEST(TextTooLong, EveryResultIsChecked) {
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"leftText", [] { leftText(tooLong, 40000); }},
        {"rightText", [] { rightText(tooLong, 40000); }},
        {"midText", [] { midText(tooLong, 1, 40000); }},
        {"textBefore", [] { textBefore(tooLong, ";"); }},
        {"removeAll", [] { removeAll(tooLong + ";", ";"); }},
        {"trimLeading", [] { trimLeading(";" + tooLong, ";"); }},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.action), err::textTooLong) << c.name;
    EXPECT_EQ(leftText(tooLong, maxTextLength).size(), longest.size());
    EXPECT_EQ(removeAll(tooLong, "x"), "");
}

}  // namespace
}  // namespace veldris
