// Number to text and text to number, and the fixed-width fields of the log.
//
// Every number of the program is a single-precision value; these rules fix
// the exact form of every number the program shows or writes.
#pragma once

#include <string_view>

#include "text/cp437.h"

namespace veldris {

// Decimal form with 7 significant digits: " 35", "-3.5", " .5", " 1E+7".
Text numberToText(float x);

// Decimal form with 15 significant digits and one blank behind: " 5 ".
Text consoleNumberText(float x);

// The leading number of a text (decimal, or &H / &O / &Q / &B); never fails.
float textToNumber(std::string_view text);

// A text placed in a text field such as "\     \" (7 wide).
Text formatTextField(std::string_view format, std::string_view text);

// A number placed in a numeric field such as "#####".
Text formatNumericField(std::string_view format, float x);

// The nearest integer, halves to the even neighbour.
int roundToInteger(float x);

}  // namespace veldris
