// The key texts of console key events, as the program knows them from the
// PC keyboard: one CP437 byte for a key that gives a character (whatever
// the console's code page), 0 and the PC scan code for one that does not.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/console/key_decoder.h"

namespace veldris {

// The key of one key event, or nothing for an event that is no key of the
// program (a key released, a modifier alone, a character outside code
// page 437, a key the program does not know). Ctrl+C is the operator break.
//
// - Enter gives 13, Escape 27, Backspace 8, also where the event carries no
//   character for them.
// - The cursor, editing and function keys give 0 and their scan code.
// - Alt with a key that types a printable ASCII character (not AltGr,
//   which types characters such as "@" and "\" on German keyboards) gives
//   0 and the PC scan code of Alt and that key, as from a terminal.
// - A character typed as Alt and digits on the keypad arrives when Alt is
//   released, and counts then.
std::optional<DecodedKey> keyOfEvent(const KEY_EVENT_RECORD& event);

}  // namespace veldris
