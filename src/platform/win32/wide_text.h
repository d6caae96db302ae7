// Texts at the Windows boundary: CP437 texts and UTF-8 host strings to and
// from the UTF-16 that the wide-character calls take and give.
#pragma once

#include <string>
#include <string_view>

#include "text/cp437.h"

namespace veldris::wide {

// Each byte as its CP437 glyph (byte 0 as U+0000).
std::wstring fromCp437(std::string_view text);
// The CP437 bytes of UTF-16 text. Characters that code page 437 lacks are
// left out; `complete` tells whether any were.
Text toCp437(std::wstring_view text, bool* complete = nullptr);

std::wstring fromUtf8(std::string_view utf8);
std::string toUtf8(std::wstring_view text);

}  // namespace veldris::wide
