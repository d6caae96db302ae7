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
#include <cstddef>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

// Decimal form with 7 significant digits: " 35", "-3.5", " .5", " 1E+7".
Text numberToText(float x);

// Room for the decimal form of any number, in either precision.
using NumberText = std::array<char, 32>;

// numberToText(x) written into `buffer`, as a view of it.
std::string_view numberText(float x, NumberText& buffer);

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
