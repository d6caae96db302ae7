// Substring, pattern and other text operations, byte-exact.
//
// Positions count from 1. Illegal arguments raise error 5, results longer
// than `maxTextLength` raise error 15.
#pragma once

#include <string_view>

#include "text/cp437.h"

namespace veldris {

inline constexpr int maxTextLength = 32750;

Text leftText(std::string_view s, int n);
Text rightText(std::string_view s, int n);
Text midText(std::string_view s, int start, int count);
void overwriteMid(Text& target, int start, int count, std::string_view source);

Text textBefore(std::string_view s, std::string_view pattern);
Text removeAll(std::string_view s, std::string_view pattern);
Text trimLeading(std::string_view s, std::string_view pattern);
int countOccurrences(std::string_view s, std::string_view pattern);

Text charText(int code);
int textLength(std::string_view s);
// Negative, zero or positive as `a` sorts before, equal to or after `b`.
int compareTexts(std::string_view a, std::string_view b);
// `a` followed by `b`; error 15 past the longest text.
Text join(std::string_view a, std::string_view b);

}  // namespace veldris
