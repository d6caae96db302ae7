// The exact decimal expansion of a single-precision magnitude, to 18 digits.
//
// Both the decimal forms of a number and the numeric fields start from the
// same 18-digit expansion, so a number never shows two different roundings.
#pragma once

#include <array>

namespace veldris::detail {

inline constexpr int expansionDigits = 18;

// m = 0.D × 10^exponent, where D is `digits` (no leading zero): the float's
// exact binary value rounded to 18 significant digits, a tie to the even one.
struct DecimalExpansion {
    std::array<char, expansionDigits> digits;  // '0' to '9'
    int exponent;
};

// `magnitude` must be finite and greater than zero.
DecimalExpansion expandDecimal(float magnitude);

}  // namespace veldris::detail
