#include "text/cp437.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/word_bytes.h"

namespace veldris::cp437 {

namespace {

// A word whose high bits are all clear here holds plain ASCII alone.
// Adding 1 sets a byte's high bit from 0x7F to 0xFE, taking 0x20 away sets
// it below 0x20 and from 0xA0 up: together, every byte that is not plain.
// A carry or borrow between bytes starts at such a byte, so the first of
// them is always caught.
constexpr std::uint64_t plainAsciiTest(std::uint64_t w) {
    using wordbytes::ones;
    return (w + ones) | (w - ones * 0x20);
}

// Whether all eight bytes of a word are plain ASCII.
constexpr bool allPlainAscii(std::uint64_t w) { return (plainAsciiTest(w) & wordbytes::highBits) == 0; }

// The display form of each byte (byte 0 as a blank), each padded to the
// longest, so that a glyph is copied as one piece of fixed size.
struct DisplayForm {
    char bytes[longestDisplayUtf8];
    unsigned char length;
};

constexpr std::array<DisplayForm, 256> displayForms = [] {
    std::array<DisplayForm, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const std::string_view form = displayUtf8(static_cast<unsigned char>(b));
        if (form.size() > longestDisplayUtf8) throw "a glyph longer than longestDisplayUtf8";
        for (std::size_t i = 0; i < form.size(); ++i) table[b].bytes[i] = form[i];
        table[b].length = static_cast<unsigned char>(form.size());
    }
    return table;
}();

// The display form of a text with bytes other than plain ASCII written at
// `out`: plain words copied whole, other bytes from the table.
char* writeMixedDisplayUtf8(char* out, const char* in, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (size - i >= 8) {
            const std::uint64_t w = wordbytes::load(in + i);
            if (allPlainAscii(w)) {
                wordbytes::store(out, w);
                out += 8;
                i += 8;
                continue;
            }
        }
        const DisplayForm& form = displayForms[static_cast<unsigned char>(in[i++])];
        std::memcpy(out, form.bytes, longestDisplayUtf8);
        out += form.length;
    }
    return out;
}


}  // namespace

char* detail::writeAnyDisplayUtf8(char* out, std::string_view text) {
#if defined(__SSE2__)
    // Most texts are plain ASCII throughout: they are copied as they are,
    // and looked at on the way. Any other is written anew the mixed way.
    if (text.size() >= 16 && copyIfPlainAscii(out, text)) return out + text.size();
#endif
    return writeMixedDisplayUtf8(out, text.data(), text.size());
}

void appendDisplayUtf8(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + longestDisplayUtf8 * text.size());
    out.resize(static_cast<std::size_t>(writeDisplayUtf8(out.data() + start, text) - out.data()));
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
