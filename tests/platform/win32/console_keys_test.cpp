// Console key events as the program's key texts.
#include "platform/win32/console_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/keys.h"

namespace veldris {
namespace {

// Builds one event as the console would deliver it. Zeroing the record first leaves no stray field
// for the decoder to read. The defaults stand for a plain press, so a row names a control state
// only for modifiers or enhanced keys, and passes false only for a release.
KEY_EVENT_RECORD keyEvent(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0, bool down = true) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = down ? TRUE : FALSE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = virtualKey;
    event.wVirtualScanCode = scanCode;
    event.uChar.UnicodeChar = character;
    event.dwControlKeyState = state;
    return event;
}

// Turns each outcome into text, so that one string comparison covers them all and a failure prints
// readably. The break is tested before the bytes, since a break is reported by its flag. Alt+X
// comes out as "0 45 ". The cast to unsigned char keeps bytes from 0x80 on positive: the umlaut
// 0x84 gives 132, not -124.
std::string shown(const std::optional<DecodedKey>& key) {
    if (!key) return "nothing";
    if (key->operatorBreak) return "break";
    std::string out;
    for (const char c : key->key) out += std::to_string(static_cast<unsigned char>(c)) + " ";
    return out;
}

// Must format exactly as shown() does, down to the blank after the last number, or every row that
// expects bytes would fail. Taking ints lets a row mix characters, scan codes and values above
// 127.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += std::to_string(v) + " ";
    return out;
}

// A key text is either one code page 437 byte or a byte 0 followed by a second byte that names the
// key.
TEST(ConsoleKeys, EventsGiveTheKeyTextsOfThePcKeyboard) {
    using namespace keys::scan;
    // Rows that differ in one field show what decides. Alt+X gives 45 (0x2d) even with scan code
    // 0, so the virtual key has to be enough. Right Alt together with left Ctrl is AltGr and types
    // its character, while either Alt key alone gives the two-byte form. A release counts only for
    // the Alt key carrying a character.
    const struct {
        const char* name;
        KEY_EVENT_RECORD event;
        std::string expected;
    } rows[] = {
        {"Enter", keyEvent(VK_RETURN, 0x1c, L'\r'), bytes({13})},
        {"keypad Enter", keyEvent(VK_RETURN, 0x1c, L'\r', ENHANCED_KEY), bytes({13})},
        {"Ctrl+Enter", keyEvent(VK_RETURN, 0x1c, L'\n', LEFT_CTRL_PRESSED), bytes({13})},
        {"Escape, as Windows gives it", keyEvent(VK_ESCAPE, 0x01, 0x1b), bytes({27})},
        {"Escape, as Wine gives it", keyEvent(VK_ESCAPE, 0x01, 0), bytes({27})},
        {"Backspace", keyEvent(VK_BACK, 0x0e, 8), bytes({8})},
        {"Ctrl+Backspace", keyEvent(VK_BACK, 0x0e, 127, LEFT_CTRL_PRESSED), bytes({8})},
        {"Tab", keyEvent(VK_TAB, 0x0f, L'\t'), bytes({9})},
        {"a letter", keyEvent('A', 0x1e, L'a'), bytes({'a'})},
        {"a shifted letter", keyEvent('A', 0x1e, L'A', SHIFT_PRESSED), bytes({'A'})},
        {"a digit", keyEvent('3', 0x04, L'3'), bytes({'3'})},
        {"an umlaut", keyEvent(VK_OEM_7, 0x28, L'\u00e4'), bytes({0x84})},
        {"an umlaut from a terminal (no key code)", keyEvent(0, 0, L'\u00c4'), bytes({0x8e})},
        {"sharp s", keyEvent(VK_OEM_4, 0x0c, L'\u00df'), bytes({0xe1})},
        {"a character code page 437 lacks", keyEvent(0, 0, L'\u20ac'), "nothing"},
        {"AltGr+Q types @ on a German keyboard",
         keyEvent('Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), bytes({'@'})},
        {"Alt+X", keyEvent('X', 0x2d, L'x', LEFT_ALT_PRESSED), bytes({0, 45})},
        {"Alt+X without a scan code", keyEvent('X', 0, L'x', RIGHT_ALT_PRESSED), bytes({0, 45})},
        {"Alt+1", keyEvent('1', 0x02, L'1', LEFT_ALT_PRESSED), bytes({0, alt1})},
        {"Alt+=", keyEvent(VK_OEM_PLUS, 0x0d, L'=', LEFT_ALT_PRESSED), bytes({0, altEquals})},
        {"Alt+Space", keyEvent(VK_SPACE, 0x39, L' ', LEFT_ALT_PRESSED), bytes({0, altSpace})},
        {"Alt+\u00e4 (no ASCII character) types it", keyEvent(VK_OEM_7, 0x28, L'\u00e4', LEFT_ALT_PRESSED),
         bytes({0x84})},
        {"Up", keyEvent(VK_UP, 0x48, 0, ENHANCED_KEY), bytes({0, up})},
        {"Ctrl+Up", keyEvent(VK_UP, 0x48, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED), bytes({0, up})},
        {"Left", keyEvent(VK_LEFT, 0x4b, 0, ENHANCED_KEY), bytes({0, left})},
        {"F1", keyEvent(VK_F1, 0x3b, 0), bytes({0, 59})},
        {"F10", keyEvent(VK_F10, 0x44, 0), bytes({0, 68})},
        {"F12", keyEvent(VK_F12, 0x58, 0), bytes({0, f12})},
        {"Home", keyEvent(VK_HOME, 0x47, 0, ENHANCED_KEY), bytes({0, home})},
        {"Delete", keyEvent(VK_DELETE, 0x53, 0, ENHANCED_KEY), bytes({0, del})},
        {"Page Down", keyEvent(VK_NEXT, 0x51, 0, ENHANCED_KEY), bytes({0, pageDown})},
        {"Ctrl+C", keyEvent('C', 0x2e, 3, LEFT_CTRL_PRESSED), "break"},
        {"Shift alone", keyEvent(VK_SHIFT, 0x2a, 0, SHIFT_PRESSED), "nothing"},
        {"Alt alone", keyEvent(VK_MENU, 0x38, 0, LEFT_ALT_PRESSED), "nothing"},
        {"a key released", keyEvent('A', 0x1e, L'a', 0, false), "nothing"},
        {"Alt released after keypad digits (Alt+0196)", keyEvent(VK_MENU, 0x38, L'\u00c4', 0, false), bytes({0x8e})},
        {"a key the program does not know", keyEvent(VK_PAUSE, 0x45, 0), "nothing"},
    };
    // Each event is decoded by itself, so no row depends on the keys before it.
    for (const auto& row : rows) EXPECT_EQ(shown(keyOfEvent(row.event)), row.expected) << row.name;
}

}  // namespace
}  // namespace veldris
