// Text operations, byte-exact. Results longer than `maxTextLength` raise
// error 15.
#pragma once

#include <string_view>

#include "text/cp437.h"

namespace veldris {

inline constexpr int maxTextLength = 32750;

// The text of one byte; error 5 for a code outside 0 to 255.
Text charText(int code);
int textLength(std::string_view s);
// `a` followed by `b`; error 15 past the longest text.
Text join(std::string_view a, std::string_view b);

}  // namespace veldris
