#include "text/cp437.h"

namespace veldris::cp437 {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) appendUtf8(out, glyphs[static_cast<unsigned char>(ch)]);
    return out;
}

Text fromUtf8(std::string_view utf8, bool* complete) {
    Text out;
    out.reserve(utf8.size());
    bool all = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeUtf8(utf8.substr(i));
        const auto b = d.valid ? byteFor(d.codePoint) : std::nullopt;
        if (b) out.push_back(static_cast<char>(*b));
        else if (d.valid && d.codePoint == 0) out.push_back('\0');
        else all = false;
        i += d.length == 0 ? utf8.size() - i : d.length;
    }
    if (complete) *complete = all;
    return out;
}

}  // namespace veldris::cp437
