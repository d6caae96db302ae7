/*
 * Checks the conversions between floats and text against literal tables: numbers written with
 * seven or fifteen digits, text and numeric fields of a format, and text read back as a number.
 * The pieces beneath them, the eighteen-digit expansion and the short way for whole numbers, have
 * tables of their own. The appending and buffer variants are compared with the plain functions
 * instead, so their tests rely on the tables of those. Cases that must raise an error go through
 * errorOf, which turns the exception into its number.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "text/decimal.h"
#include "text/error.h"

namespace veldris {
namespace {

using testing::errorOf;

// The extremes of float, where rounding and exponents are most likely to go wrong. They serve as
// inputs and as the expected results of numbers that overflow or nearly vanish.
constexpr float largest = std::numeric_limits<float>::max();
constexpr float smallestSubnormal = std::numeric_limits<float>::denorm_min();
constexpr float infinity = std::numeric_limits<float>::infinity();
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// The text is compared whole, with its sign place and, for the console form, the blank behind it.
struct NumberCase {
    float value;
    const char* text;
};

// The form is chosen after rounding to seven digits and dropping trailing zeros. Whole numbers of
// up to seven places and fractions of up to seven places behind the point are written plainly,
// others with an exponent: .0000012 needs seven places, .00000123 would need eight and becomes
// 1.23E-6. 9.99999997e-7 first rounds up to a single digit 1 and so ends as .000001.
TEST(NumberToText, SevenSignificantDigits) {
    const NumberCase cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {3.0f, " 3"},
        {20.0f, " 20"},
        {35.0f, " 35"},
        {59.0f, " 59"},
        {-3.0f, "-3"},
        {3.5f, " 3.5"},
        {-3.5f, "-3.5"},
        {0.5f, " .5"},
        {0.1f, " .1"},
        {-0.25f, "-.25"},
        {100.0f, " 100"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+7"},
        {12345678.0f, " 1.234568E+7"},
        {-12345678.0f, "-1.234568E+7"},
        {123456.7f, " 123456.7"},
        {0.0123456f, " .0123456"},
        {0.01234567f, " 1.234567E-2"},
        {0.0000001f, " .0000001"},
        {0.00000001f, " 1E-8"},
        {3.141592654f, " 3.141593"},
        {2.0f / 3.0f, " .6666667"},
        {1e20f, " 1E+20"},
        // Rounding at digit 8 carries into a new leading digit.
        {0.999999940395355224609375f, " .9999999"},  // digit 8 is 4
        {9.99999997475242707878351e-7f, " .000001"},  // 9999999|9...
        {9999999980506447872.0f, " 1E+19"},
        {12345675.0f, " 1.234568E+7"},  // digit 8 exactly 5 goes up
        {12345665.0f, " 1.234567E+7"},  // the even rule is not used here
        // Ends of the range.
        {largest, " 3.402823E+38"},
        {-largest, "-3.402823E+38"},
        {smallestSubnormal, " 1.401298E-45"},
        {std::numeric_limits<float>::min(), " 1.175494E-38"},
        // A whole number of exactly seven digits, and the fraction forms.
        {1000000.0f, " 1000000"},
        {0.000123f, " .000123"},
        {1234.5f, " 1234.5"},
        {0.0000012f, " .0000012"},
        {0.00000123f, " 1.23E-6"},
        // Not numbers of the program's data.
        {infinity, " INF"},
        {-infinity, "-INF"},
        {notANumber, " NAN"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(numberToText(c.value), c.text) << "value " << c.value << " (" << std::hexfloat << c.value << ")";
}

// The value is 0.digits × 10^exponent, so 1.0 has the exponent 1 and 0.1 has 0. Ties go to the
// even digit here, unlike the later step to seven or fifteen digits, where a 5 goes up; the two
// rules must not be mixed.
TEST(DecimalExpansion, EighteenDigitsTiesToEven) {
    const struct {
        float value;
        const char* digits;
        int exponent;
    } cases[] = {
        // 2^-26 = 0.1490116119384765625E-7: the nineteenth digit is a tie.
        {0x1p-26f, "149011611938476562", -7},
        {0x3p-26f, "447034835815429688", -7},  // 4470348358154296875
        {0.1f, "100000001490116119", 0},
        {1.0f, "100000000000000000", 1},
        {largest, "340282346638528860", 39},
        {smallestSubnormal, "140129846432481707", -44},
        {0x1p-100f, "788860905221011805", -30},
    };
    for (const auto& c : cases) {
        const detail::DecimalExpansion n = detail::expandDecimal(c.value);
        // The digits are characters, not values from 0 to 9, so they form the string directly.
        EXPECT_EQ(std::string(n.digits.begin(), n.digits.end()), c.digits) << "value " << std::hexfloat << c.value;
        EXPECT_EQ(n.exponent, c.exponent) << "value " << std::hexfloat << c.value;
    }
}

// Fifteen digits are more than a float can hold, so its true value shows: 0.1f is written as
// .100000001490116. The same limit decides the form: 1e15f lies just below 10^15, has fifteen
// places and stays plain, while 1e16f needs an exponent.
TEST(ConsoleNumberText, FifteenDigitsAndOneBlank) {
    const NumberCase cases[] = {
        {5.0f, " 5 "},
        {0.0f, " 0 "},
        {1234567.0f, " 1234567 "},
        {0.1f, " .100000001490116 "},
        {-2.0f / 3.0f, "-.666666686534882 "},
        {1.0f / 3.0f, " .333333343267441 "},
        {1e15f, " 999999986991104 "},
        {1e16f, " 1.00000002725642E+16 "},
        {12345678.0f, " 12345678 "},
        {smallestSubnormal, " 1.40129846432482E-45 "},
        {infinity, " INF "},
        {notANumber, " NAN "},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(consoleNumberText(c.value), c.text) << "value " << c.value;
}

// The expected value is matched exactly, without a tolerance.
struct ReadCase {
    const char* text;
    float value;
};

// Reading takes the longest number at the start and ignores the rest, so bad text gives no error
// but 0 or what came before it: "7Ex" is 7 and "- 5" is 0. "D" marks an exponent as "E" does. Too
// large a number becomes the largest float with its sign, never infinity. Below the range, half
// the smallest subnormal, about 7.006E-46, divides the cases: 8E-46 goes up to it and 7E-46 down
// to 0.
TEST(TextToNumber, DecimalNumbers) {
    const ReadCase cases[] = {
        {"", 0.0f},
        {"35", 35.0f},
        {" 35", 35.0f},
        {" \t\n 35", 35.0f},
        {"\r35", 0.0f},  // only blank, tab and line feed are skipped
        {"35abc", 35.0f},
        {"+35", 35.0f},
        {"35.", 35.0f},
        {"-3.5", -3.5f},
        {".5", 0.5f},
        {"-.25", -0.25f},
        {"3.5E1", 35.0f},
        {"350e-1", 35.0f},
        {"2.5D2", 250.0f},
        {"2.5d-1", 0.25f},
        {"1E+3", 1000.0f},
        {"7E", 7.0f},
        {"7E+", 7.0f},
        {"7Ex", 7.0f},
        {"1 5", 1.0f},
        {"1,5", 1.0f},
        {"1.2.3", 1.2f},
        {"abc", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"E5", 0.0f},
        {"- 5", 0.0f},
        {"--5", 0.0f},
        {"000000000000000000000000012", 12.0f},
        // Around the nine digits read as a whole number at once.
        {"999999999", 1e9f},
        {"0000000035", 35.0f},
        {"1234567890", 1234567890.0f},
        {"35 ", 35.0f},
        {"3/5", 3.0f},
        {"3:5", 3.0f},
        {"3\xB5", 3.0f},
        {"0.000000000000000000000000012", 1.2e-26f},
        {"0.1", 0.1f},
        {"3.141592654", 3.141592654f},
        {"123456789012345678901234", 1.23456789012345678e23f},
        // The nineteenth digit and the ones after it are dropped, not rounded:
        // this text lies just above the tie between 1 and the next float.
        {"1.0000000596046447753906251", 1.0f},
        {"1.00000005960464478", 1.00000011920928955078125f},
        // Outside the single-precision range.
        {"1E38", 1e38f},
        {"3.4028235E38", largest},
        {"1E39", largest},
        {"-1E39", -largest},
        {"1E9999", largest},
        {"1E99999999999999999999", largest},
        {"1000000000000000000000000000000000000000", largest},
        {"1E-45", smallestSubnormal},
        {"8E-46", smallestSubnormal},
        {"7E-46", 0.0f},
        {"1E-9999", 0.0f},
        {"0E9999", 0.0f},
    };
    for (const ReadCase& c : cases) {
        const float got = textToNumber(c.text);
        EXPECT_EQ(got, c.value) << "text '" << c.text << "'";
        // Zero and minus zero compare equal, so the sign needs its own check: "-" and "--5" must
        // give the plain zero.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << "text '" << c.text << "'";
    }
}

// The digits alone are worth 10^10009, so they can make up for an exponent far outside the float
// range, and the cap becomes visible in the result.
TEST(TextToNumber, ExponentStopsGrowingAt9999) {
    // 10010 digits: uncapped, 1E-10005 would make 1E+4 of it.
    const std::string digits = "1" + std::string(10009, '0');
    // With the exponent held at -9999, 10009 - 9999 leaves 1E+10, the same as in the next line,
    // where the cap is just reached.
    EXPECT_EQ(textToNumber(digits + "E-10005"), 1e10f);
    EXPECT_EQ(textToNumber(digits + "E-9999"), 1e10f);
    // Below the cap the exponent counts in full: 10009 - 9990 = 19.
    EXPECT_EQ(textToNumber(digits + "E-9990"), 1e19f);
}

// The digits form a sixteen-bit number with a sign: from &H8000 on 65536 is taken off, so &HFFFF
// is -1. A value beyond sixteen bits gives 0, but leading zeros do not count towards that. "&"
// alone, "&O" and "&Q" mean octal. Reading stops at the first character that is no digit of the
// base, so &B102 is binary 10, which is 2, and &178 is octal 17, which is 15. A sign before the
// "&" is not accepted.
TEST(TextToNumber, OtherBases) {
    const ReadCase cases[] = {
        {"&H1F", 31.0f},
        {"&h1f", 31.0f},
        {"&HFFFF", -1.0f},
        {"&H8000", -32768.0f},
        {"&H7FFF", 32767.0f},
        {"&H0000FFFF", -1.0f},
        {"&H10000", 0.0f},
        {"&HFFFFF", 0.0f},
        {"&H", 0.0f},
        {"&HG", 0.0f},
        {"&H1G", 1.0f},
        {"&777", 511.0f},
        {"&O17", 15.0f},
        {"&o17", 15.0f},
        {"&Q17", 15.0f},
        {"&q17", 15.0f},
        {"&178", 15.0f},
        {"&8", 0.0f},
        {"&177777", -1.0f},
        {"&200000", 0.0f},
        {"&B101", 5.0f},
        {"&b101", 5.0f},
        {"&B102", 2.0f},
        {"&B1111111111111111", -1.0f},
        {"&B10000000000000000", 0.0f},
        {"&", 0.0f},
        {"  &H10", 16.0f},
        {"-&H10", 0.0f},
        {"&X12", 0.0f},  // octal, "X" stays and is no digit
    };
    for (const ReadCase& c : cases) EXPECT_EQ(textToNumber(c.text), c.value) << "text '" << c.text << "'";
}

struct TextFieldCase {
    const char* format;
    const char* text;
    const char* result;
};

TEST(FormatTextField, LeftAlignedAndCut) {
    const TextFieldCase cases[] = {
        {"\\             \\", "", "               "},
        {"\\             \\", "12345678901234567890", "123456789012345"},
        {"\\             \\", "DL0XYZ", "DL0XYZ         "},
        {"\\     \\", "JO31AB", "JO31AB "},
        {"\\     \\", "JO31ABC", "JO31ABC"},
        {"\\    \\", " 1", " 1    "},
        {"\\\\", "abc", "ab"},
        {"<\\ \\>", "abcd", "<abc>"},
        {"x\\y\\ \\z", "1", "x\\y1  z"},
        {"\\ \\ # \\ \\", "ab", "ab  # \\ \\"},
    };
    for (const TextFieldCase& c : cases)
        EXPECT_EQ(formatTextField(c.format, c.text), c.result) << "format '" << c.format << "' text '" << c.text << "'";
}

// A format without a complete text field is an illegal argument, and so is one where a "#" comes
// before the field. The last two rows are 32751 bytes long, one with a wide field and one with
// long text behind a short field, so the limit holds for the whole result.
TEST(FormatTextField, Errors) {
    const struct {
        std::string format;
        int error;
    } cases[] = {
        {"", err::illegalArgument},
        {"abc", err::illegalArgument},
        {"\\", err::illegalArgument},
        {"\\ x\\", err::illegalArgument},
        {"#\\ \\", err::illegalArgument},
        {"#####", err::illegalArgument},
        {"\\" + std::string(32749, ' ') + "\\", err::textTooLong},
        {"\\ \\" + std::string(32748, 'x'), err::textTooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { formatTextField(c.format, "x"); }), c.error) << "format of " << c.format.size() << " bytes '"
                                                                              << c.format.substr(0, 8) << "'";
    // One byte less than the failing rows, at the limit of 32750, must still work.
    EXPECT_EQ(formatTextField("\\" + std::string(32748, ' ') + "\\", "").size(), 32750u);
}

// The result holds the whole format with the number put in, including the text around the field.
struct NumericFieldCase {
    const char* format;
    float value;
    const char* result;
};

TEST(FormatNumericField, RightAlignedHalvesAwayFromZero) {
    const NumericFieldCase cases[] = {
        {"#####", 0.0f, "    0"},
        {"#####", -0.0f, "    0"},
        {"#####", 325.0f, "  325"},
        {"#####", 12.5f, "   13"},
        {"#####", 2.5f, "    3"},
        {"#####", -2.5f, "   -3"},
        {"#####", 0.5f, "    1"},
        {"#####", -0.5f, "   -1"},
        {"#####", 12.4f, "   12"},
        {"#####", 0.3f, "    0"},
        {"#####", 0.05f, "    0"},
        {"#####", 0.49999997f, "    0"},
        {"#####", -5.0f, "   -5"},
        {"#####", -0.3f, "   -0"},
        {"#####", 99999.0f, "99999"},
        {"#####", 99999.4f, "99999"},
        {"#####", 99999.5f, "%100000"},
        {"#####", -9999.0f, "-9999"},
        {"#####", -9999.5f, "%-10000"},
        {"#####", -10000.0f, "%-10000"},
        {"#####", 123456.0f, "%123456"},
        {"#######", 1234567.0f, "1234567"},
        {"#######", 12345678.0f, "%12345678"},
        {"#######", 4194304.5f, "4194305"},
        {"#######", 8388607.5f, "8388608"},
        {"#", 9.0f, "9"},
        {"#", -1.0f, "%-1"},
        {"#", 9.5f, "%10"},
        {"km: #####!", 325.0f, "km:   325!"},
        {"## ###", 7.0f, " 7 ###"},
        // From 10^17 on there is no fraction left: 18 digits and zeros.
        {"#####", 1e17f, "%99999998430674944"},
        {"#####", 1e18f, "%999999984306749440"},
        {"#####", 1e20f, "%100000002004087734000"},
        {"#####", -largest, "%-340282346638528860000000000000000000000"},
        {"#####", infinity, "%INF"},
        {"#####", -infinity, "%-INF"},
        {"#####", notANumber, "%NAN"},
    };
    for (const NumericFieldCase& c : cases)
        EXPECT_EQ(formatNumericField(c.format, c.value), c.result) << "format '" << c.format << "' value " << c.value;
}

// The bare width 5 stands for the format "#####". The result must be the same field behind "km:",
// for the values that overflow the width as well.
TEST(AppendedForms, FollowWhatIsAlreadyThere) {
    const float values[] = {0.0f, 35.0f, -3.5f, 12.5f, 99999.5f, 1e20f, notANumber};
    for (const float x : values) {
        Text field = "km:";
        appendNumericField(field, 5, x);
        EXPECT_EQ(field, "km:" + formatNumericField("#####", x)) << x;
    }
}

// The form written into a buffer, among them the longest there are.
TEST(AppendedForms, NumberTextInABufferIsTheDecimalForm) {
    // The longest form has thirteen characters, as in -1.175494E-38: a sign, seven digits with a
    // point, the letter, its sign and two digits. The buffer must have room for that.
    const float values[] = {0.0f, 35.0f, -3.5f, 1e20f, -1.1754942e-38f, -largest, -1.4e-45f, -0.00012345678f,
                            notANumber, -infinity};
    for (const float x : values) {
        NumberText buffer;
        EXPECT_EQ(numberText(x, buffer), numberToText(x)) << x;
    }
}

// The short way for whole numbers: which values take it, and their digits.
TEST(PlainWholeNumbers, OnlyWholeNumbersFrom0To9999999) {
    const struct {
        float x;
        std::uint32_t whole;
    } cases[] = {
        {0.0f, 0},
        {59.0f, 59},
        {999999.0f, 999999},
        {1000000.0f, 1000000},
        {9999999.0f, 9999999},
        {1e7f, notPlainWhole},
        {16777216.0f, notPlainWhole},
        {-0.0f, notPlainWhole},  // its sign bit keeps it out; the general way writes it
        {-1.0f, notPlainWhole},
        {2.5f, notPlainWhole},
        {0.5f, notPlainWhole},
        {8388607.5f, notPlainWhole},
        {smallestSubnormal, notPlainWhole},
        {infinity, notPlainWhole},
        {notANumber, notPlainWhole},
        {-notANumber, notPlainWhole},
    };
    for (const auto& c : cases) EXPECT_EQ(plainWhole(c.x), c.whole) << c.x;
}

// The count rules, not the value: 7 in three places is 007, and 12345 in three places keeps its
// last three digits, 345. A caller that wants the whole number must therefore ask digitCount
// first.
TEST(PlainWholeNumbers, DigitsFilledWithZerosOrCutToTheirCount) {
    const struct {
        std::uint32_t value;
        int count;
        const char* digits;
    } cases[] = {
        {0, 1, "0"},         {9, 1, "9"},           {10, 2, "10"},       {99, 2, "99"},
        {100, 3, "100"},     {7, 3, "007"},         {12, 5, "00012"},    {999999, 6, "999999"},
        {1000000, 7, "1000000"}, {4294967295u, 10, "4294967295"}, {12345, 3, "345"},
    };
    for (const auto& c : cases) {
        // Eleven places for at most ten digits, so at least one "x" remains behind them to show a
        // write that went too far.
        char out[12] = "xxxxxxxxxxx";
        writeDigits(out, c.count, c.value);
        EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(c.count)), c.digits) << c.value;
        EXPECT_EQ(out[c.count], 'x') << c.value << ": nothing written behind the digits";
    }
    // Counts in 64 bits, because the step after 10^9 is 10^10, which no longer fits into 32 bits
    // and would wrap instead of ending the loop.
    for (std::uint64_t p = 1, length = 1; p <= 4294967295u; p *= 10, ++length) {
        EXPECT_EQ(digitCount(static_cast<std::uint32_t>(p)), static_cast<int>(length)) << p;
        // One below a power of ten has one digit less: 99 has two where 100 has three. The
        // exception is 0, below 10^0, which still takes one digit.
        EXPECT_EQ(digitCount(static_cast<std::uint32_t>(p - 1)), std::max(1, static_cast<int>(length) - 1)) << p - 1;
    }
    EXPECT_EQ(digitCount(4294967295u), 10);
}

// The counterpart of the text field errors: a format needs a "#", and a text field in front of it
// makes the format illegal here. Both long rows have 32751 bytes, whether the field or the blanks
// behind it make up the length.
TEST(FormatNumericField, Errors) {
    const struct {
        std::string format;
        int error;
    } cases[] = {
        {"", err::illegalArgument},
        {"km", err::illegalArgument},
        {"\\   \\", err::illegalArgument},
        {"\\ \\###", err::illegalArgument},
        {std::string(32751, '#'), err::textTooLong},
        {"#" + std::string(32750, ' '), err::textTooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { formatNumericField(c.format, 1.0f); }), c.error)
            << "format of " << c.format.size() << " bytes '" << c.format.substr(0, 8) << "'";
    // The limit itself passes, with the 1 in the last column behind 32749 blanks.
    EXPECT_EQ(formatNumericField(std::string(32750, '#'), 1.0f).size(), 32750u);
}

}  // namespace
}  // namespace veldris
