// Key texts: one byte for a key that produces a character, 0 and the PC
// scan code for a key that produces none.
#pragma once

#include <string_view>

#include "text/cp437.h"

namespace veldris::keys {

inline constexpr char enter = 13;
inline constexpr char escape = 27;
inline constexpr char backspace = 8;
inline constexpr char tab = 9;

// The key texts of Enter and Escape.
inline constexpr std::string_view enterKey{&enter, 1};
inline constexpr std::string_view escapeKey{&escape, 1};

// The scan codes of the keys that produce no character.
namespace scan {
inline constexpr unsigned char f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr unsigned char f10 = 68;
inline constexpr unsigned char home = 71;
inline constexpr unsigned char up = 72;
inline constexpr unsigned char pageUp = 73;
inline constexpr unsigned char left = 75;
inline constexpr unsigned char right = 77;
inline constexpr unsigned char end = 79;
inline constexpr unsigned char down = 80;
inline constexpr unsigned char pageDown = 81;
inline constexpr unsigned char insert = 82;
inline constexpr unsigned char del = 83;
inline constexpr unsigned char altQ = 16;  // Alt+Q to Alt+P are 16 to 25
inline constexpr unsigned char altA = 30;  // Alt+A to Alt+L are 30 to 38
inline constexpr unsigned char altZ = 44;  // Alt+Z to Alt+M are 44 to 50
inline constexpr unsigned char altSpace = 57;
inline constexpr unsigned char alt1 = 120;  // Alt+1 to Alt+0 are 120 to 129
inline constexpr unsigned char altMinus = 130;
inline constexpr unsigned char altEquals = 131;
inline constexpr unsigned char f11 = 133;
inline constexpr unsigned char f12 = 134;
}  // namespace scan

// The key text of a character key.
inline Text character(char byte) { return Text(1, byte); }
// The key text of a key without a character.
inline Text extended(unsigned char scanCode) {
    return Text{'\0', static_cast<char>(scanCode)};
}
inline bool isExtended(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace veldris::keys
