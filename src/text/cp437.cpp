#include "text/cp437.h"

namespace veldris::cp437 {

namespace {

// Bytes that are their own glyph and their own UTF-8 form.
constexpr bool isPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

void appendDisplayUtf8(std::string& out, std::string_view text) {
    // Runs of plain ASCII are copied whole; other bytes come from the table.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isPlainAscii(byte)) continue;
        out.append(text.data() + run, i - run);
        out.append(displayUtf8(byte));
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) out.append(utf8Glyphs[static_cast<unsigned char>(ch)].view());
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
