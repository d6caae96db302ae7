#include "platform/win32/console_keys.h"

#include "platform/console/keys.h"

namespace veldris {

namespace {

constexpr wchar_t ctrlC = 3;
constexpr wchar_t lineFeed = 10;
constexpr wchar_t deleteChar = 127;

// The PC scan codes of the letter keys A to Z (US layout), for events that
// carry none.
constexpr unsigned char letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr WORD scanOf1 = 0x02;       // the keys 1 to 0, "-" and "=" are 2 to 13
constexpr WORD scanOfEquals = 0x0D;

// The PC scan code of Alt held with the key of the event: the key's own
// scan code, except the row of digits, which has codes of its own with Alt.
std::optional<unsigned char> altScanCode(const KEY_EVENT_RECORD& event) {
    using namespace keys::scan;
    const WORD scan = event.wVirtualScanCode;
    const WORD vk = event.wVirtualKeyCode;
    if (scan >= scanOf1 && scan <= scanOfEquals) return static_cast<unsigned char>(alt1 + (scan - scanOf1));
    if (scan != 0 && scan < 0x80) return static_cast<unsigned char>(scan);
    if (vk >= 'A' && vk <= 'Z') return letterScanCodes[vk - 'A'];
    if (vk >= '1' && vk <= '9') return static_cast<unsigned char>(alt1 + (vk - '1'));
    if (vk == '0') return static_cast<unsigned char>(alt1 + 9);
    return std::nullopt;
}

std::optional<unsigned char> scanCodeOfKey(WORD virtualKey) {
    using namespace keys::scan;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return static_cast<unsigned char>(f1 + (virtualKey - VK_F1));
    switch (virtualKey) {
        case VK_F11: return f11;
        case VK_F12: return f12;
        case VK_HOME: return home;
        case VK_UP: return up;
        case VK_PRIOR: return pageUp;
        case VK_LEFT: return left;
        case VK_RIGHT: return right;
        case VK_END: return end;
        case VK_DOWN: return down;
        case VK_NEXT: return pageDown;
        case VK_INSERT: return insert;
        case VK_DELETE: return del;
        default: return std::nullopt;
    }
}

DecodedKey character(char byte) { return {keys::character(byte), false}; }

}  // namespace

std::optional<DecodedKey> keyOfEvent(const KEY_EVENT_RECORD& event) {
    const WORD vk = event.wVirtualKeyCode;
    const wchar_t ch = event.uChar.UnicodeChar;
    if (!event.bKeyDown) {
        // Alt and keypad digits: the character comes with Alt's release.
        if (vk == VK_MENU && ch != 0) {
            if (const auto b = cp437::byteFor(ch)) return character(static_cast<char>(*b));
        }
        return std::nullopt;
    }
    const DWORD state = event.dwControlKeyState;
    const bool alt = state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
    const bool ctrl = state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);

    if (vk == VK_ESCAPE) return character(keys::escape);
    if (vk == VK_RETURN) return character(keys::enter);
    if (vk == VK_BACK) return character(keys::backspace);
    if (const auto scanCode = scanCodeOfKey(vk)) return DecodedKey{keys::extended(*scanCode), false};
    if (alt && !ctrl && ch >= 0x20 && ch <= 0x7E) {
        if (const auto code = altScanCode(event)) return DecodedKey{keys::extended(*code), false};
    }
    if (ch == ctrlC) return DecodedKey{Text{}, true};
    if (ch == lineFeed) return character(keys::enter);  // Ctrl+Enter
    if (ch == deleteChar) return character(keys::backspace);
    if (ch == 0) return std::nullopt;
    if (const auto b = cp437::byteFor(ch)) return character(static_cast<char>(*b));
    return std::nullopt;
}

}  // namespace veldris
