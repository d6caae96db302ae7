// Number to text and text to number, and the fixed-width fields of the log.
//
// Every number of the program is a single-precision value; these rules fix
// the exact form of every number the program shows or writes. A number's
// digits always come from its exact binary value, taken to 18 significant
// digits (a tie to the even one) and then rounded once more, looking at the
// first digit dropped only.
//
// Values the program's data never produce, with their fixed results:
// - An infinity shows as " INF" or "-INF", a NaN as " NAN" (with the one
//   blank behind in the console form); in a numeric field they count as not
//   fitting: "%INF", "%-INF", "%NAN".
// - In a numeric field a magnitude of 10^17 or more has no fraction left to
//   round: its 18 significant digits are followed by as many zeros as its
//   size needs, so it comes out in the "%" form of a too-narrow field.
// - textToNumber of a text whose value lies beyond the largest finite
//   single-precision value gives that largest value with the text's sign;
//   a value too small even for the smallest subnormal value gives 0.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

// Decimal form with 7 significant digits: " 35", "-3.5", " .5", " 1E+7".
Text numberToText(float x);

// Room for the decimal form of any number, in either precision.
using NumberText = std::array<char, 32>;

// numberToText(x) written into `buffer`, as a view of it.
std::string_view numberText(float x, NumberText& buffer);

// The reports, serials and distances of a log are whole numbers far below
// 10^7, and for those every form above is plain digits: the decimal form a
// blank and the digits, a numeric field the digits behind blanks. The
// writers take that short way, and the general one for any other value.

// x as a whole number from 0 to 9 999 999, or notPlainWhole. The bits of a
// positive float grow with its value; those of a negative one (-0 too) or a
// NaN lie above those of 10^7, so one comparison keeps all of them out.
inline constexpr std::uint32_t notPlainWhole = 0xFFFFFFFFu;
inline std::uint32_t plainWhole(float x) {
    if (std::bit_cast<std::uint32_t>(x) >= std::bit_cast<std::uint32_t>(1e7f)) return notPlainWhole;
    const auto whole = static_cast<std::uint32_t>(x);
    return static_cast<float>(whole) == x ? whole : notPlainWhole;
}

// "00" to "99", for numbers written two digits at a time.
inline constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// How many decimal digits `value` has.
inline int digitCount(std::uint32_t value) {
    int count = 1;
    for (std::uint32_t limit = 10; count < 10 && value >= limit; limit *= 10) ++count;
    return count;
}

// The last `count` decimal digits of `value` at `out`, zeros in front when
// it has fewer.
inline void writeDigits(char* out, int count, std::uint32_t value) {
    char* at = out + count;
    for (; at - out >= 2; value /= 100) {
        at -= 2;
        const std::uint32_t pair = value % 100 * 2;
        at[0] = digitPairs[pair];
        at[1] = digitPairs[pair + 1];
    }
    if (at != out) *out = static_cast<char>('0' + value % 10);
}

// Decimal form with 15 significant digits and one blank behind: " 5 ".
Text consoleNumberText(float x);

// The leading number of a text (decimal, or &H / &O / &Q / &B); never fails.
float textToNumber(std::string_view text);

// A text placed in a text field such as "\     \" (7 wide). The first field
// of the format is used, the characters around it are copied as they are.
// Error 5 for a format without a text field or with a "#" in front of it.
Text formatTextField(std::string_view format, std::string_view text);

// A number placed in a numeric field such as "#####", halves away from zero.
// The first run of "#" is the field, the characters around it are copied as
// they are. Error 5 for a format without "#" or with a text field in front.
Text formatNumericField(std::string_view format, float x);

// formatNumericField(x) with a format of `width` "#" alone, appended to
// `out`: the field's positions, or "%" and the digits when they need more.
void appendNumericField(Text& out, std::size_t width, float x);

}  // namespace veldris
