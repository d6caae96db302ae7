/*
 * Checks the smallest text operations at both edges of their range: a one-byte text from a code,
 * joining, and length, with errorOf catching what the refused calls raise.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <string>

#include "text/error.h"

namespace veldris {
namespace {

using testing::errorOf;

// Exactly at the limit: with one byte dropped "y" still fits, and with none dropped it overflows.
const std::string longest(maxTextLength, 'x');

TEST(CharText, OneByteOfThatValue) {
    for (int code = 0; code <= 255; ++code) {
        const Text t = charText(code);
        ASSERT_EQ(t.size(), 1u) << "code " << code;
        // Where plain char is signed, code 200 would read back as -56 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(t[0]), code) << "code " << code;
    }
    for (const int code : {-1, 256, 32767, -32768})
        EXPECT_EQ(errorOf([&] { charText(code); }), err::illegalArgument) << "code " << code;
}

TEST(JoinAndLength, UpToTheLongestText) {
    EXPECT_EQ(join("OB960204", ".DAT"), "OB960204.DAT");
    EXPECT_EQ(join("", ""), "");
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength(std::string_view("a\0b", 3)), 3);
    EXPECT_EQ(join(longest.substr(1), "y").size(), longest.size());
    EXPECT_EQ(errorOf([] { join(longest, "y"); }), err::textTooLong);
}

}  // namespace
}  // namespace veldris
