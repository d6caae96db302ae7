#include "text/cp437.h"

#include <cstdint>

#include "text/word_bytes.h"

namespace veldris::cp437 {

namespace {

// Bytes that are their own glyph and their own UTF-8 form.
constexpr bool isPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// Whether all eight bytes of a word are plain ASCII.
constexpr bool allPlainAscii(std::uint64_t w) {
    return !wordbytes::anyHigh(w) && !wordbytes::anyBelow(w, 0x20) && !wordbytes::anyEqual(w, 0x7F);
}

}  // namespace

void appendDisplayUtf8(std::string& out, std::string_view text) {
    // Runs of plain ASCII are copied whole (found eight bytes at a time);
    // other bytes come from the table.
    const char* const data = text.data();
    std::size_t i = 0;
    while (i + 8 <= text.size() && allPlainAscii(wordbytes::load(data + i))) i += 8;
    // A text of at least a word that is plain up to here: its last word,
    // which overlaps the part already looked at, covers the rest.
    if (i == text.size() || (text.size() >= 8 && i + 8 > text.size() &&
                             allPlainAscii(wordbytes::load(data + text.size() - 8)))) {
        out.append(text);
        return;
    }
    std::size_t run = 0;
    while (i < text.size()) {
        if (text.size() - i >= 8 && allPlainAscii(wordbytes::load(data + i))) {
            i += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        if (!isPlainAscii(byte)) {
            out.append(data + run, i - run);
            out.append(displayUtf8(byte));
            run = i + 1;
        }
        ++i;
    }
    out.append(data + run, text.size() - run);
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
