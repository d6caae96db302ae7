// The command line of the process.
#pragma once

#include <vector>

#include "text/cp437.h"

namespace veldris {

// One argument after the program's name, converted from UTF-8 to code
// page 437. A character that code page 437 lacks (or a byte that is no
// UTF-8) stands in `text` as "?", and `inCodePage` is false. So does a
// control character (below 0x20, and 0x7F), with `hasControl` true: code
// page 437 has glyphs at those bytes, and a name would be written with the
// glyph in its place.
struct CommandArgument {
    Text text;
    bool inCodePage = true;
    bool hasControl = false;
};

// Whether a character of an argument is a control character.
constexpr bool isControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F; }

// The arguments after the program's name, each one as the shell passed it.
std::vector<CommandArgument> readCommandArguments(int argc, const char* const* argv);

}  // namespace veldris
