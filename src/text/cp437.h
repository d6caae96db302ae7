// Code page 437: the byte set of every text inside the program.
//
// Texts are byte strings; only the boundaries (terminal, file names, command
// line) convert between these bytes and Unicode. The `_cp` literal lets the
// program's German texts be written as they read ("nicht gültig!") while
// the compiled program holds their CP437 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldris {

// A text: a byte string in code page 437.
using Text = std::string;

namespace cp437 {

// The glyph of every byte, including the pictures of bytes 1 to 31 and 127.
// Byte 0 shows as a blank cell; its entry is U+0000.
inline constexpr std::array<char32_t, 256> glyphs = {
    U'\u0000', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0',  U'1', U'2', U'3', U'4', U'5', U'6', U'7',  U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@',  U'A', U'B', U'C', U'D', U'E', U'F', U'G',  U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P',  U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`',  U'a', U'b', U'c', U'd', U'e', U'f', U'g',  U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p',  U'q', U'r', U's', U't', U'u', U'v', U'w',  U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The glyph a byte shows as on the screen and in a transcript: its glyph,
// except that byte 0 shows as a blank.
constexpr char32_t displayGlyph(unsigned char byte) { return byte == 0 ? U' ' : glyphs[byte]; }

// The UTF-8 bytes of one code point.
struct Utf8Bytes {
    char bytes[4];
    unsigned char length;
    constexpr std::string_view view() const { return {bytes, length}; }
};

constexpr Utf8Bytes utf8Of(char32_t c) {
    const auto byte = [](char32_t v) { return static_cast<char>(v); };
    if (c < 0x80) return {{byte(c)}, 1};
    if (c < 0x800) return {{byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))}, 2};
    if (c < 0x10000) return {{byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))}, 3};
    return {{byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
             byte(0x80 | (c & 0x3F))},
            4};
}

// Appends the UTF-8 form of `c` to `out`.
inline void appendUtf8(std::string& out, char32_t c) { out += utf8Of(c).view(); }

// The UTF-8 form of every byte's glyph (byte 0 as U+0000), made from the
// table above when the program is compiled.
inline constexpr std::array<Utf8Bytes, 256> utf8Glyphs = [] {
    std::array<Utf8Bytes, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = utf8Of(glyphs[b]);
    return table;
}();

// The UTF-8 form of the glyph a byte shows as (byte 0 as a blank).
constexpr std::string_view displayUtf8(unsigned char byte) { return byte == 0 ? " " : utf8Glyphs[byte].view(); }

// Appends the UTF-8 form of a text, each byte as the glyph it shows as
// (byte 0 as a blank), as the screen and a transcript show it.
void appendDisplayUtf8(std::string& out, std::string_view text);

// No glyph's UTF-8 form is longer than this.
inline constexpr std::size_t longestDisplayUtf8 = 3;

namespace detail {
// writeDisplayUtf8 for any text.
char* writeAnyDisplayUtf8(char* out, std::string_view text);
#if defined(__SSE2__)
// Copies a text of at least sixteen bytes to `out`, sixteen bytes at a
// time (the last block overlapping the rest), and tells whether it is plain
// ASCII throughout: whether its lowest byte is a blank or above, and its
// highest below 0x7F.
inline bool copyIfPlainAscii(char* out, std::string_view text) {
    const auto copy = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
        return v;
    };
    __m128i lowest = copy(text.size() - 16);
    __m128i highest = lowest;
    const auto take = [&](std::size_t at) {
        const __m128i v = copy(at);
        lowest = _mm_min_epu8(lowest, v);
        highest = _mm_max_epu8(highest, v);
    };
    std::size_t i = 0;
    for (; i + 64 <= text.size(); i += 64) {
        take(i);
        take(i + 16);
        take(i + 32);
        take(i + 48);
    }
    for (; i + 16 <= text.size(); i += 16) take(i);
    const __m128i lowOk = _mm_cmpeq_epi8(_mm_max_epu8(lowest, _mm_set1_epi8(0x20)), lowest);
    const __m128i highOk = _mm_cmpeq_epi8(_mm_min_epu8(highest, _mm_set1_epi8(0x7E)), highest);
    return _mm_movemask_epi8(_mm_and_si128(lowOk, highOk)) == 0xFFFF;
}
#endif
}  // namespace detail

// The same form written at `out`, which has room for longestDisplayUtf8
// bytes for each byte of the text; returns the end of what was written.
inline char* writeDisplayUtf8(char* out, std::string_view text) {
#if defined(__SSE2__)
    // A text of the usual line's length, 65 to 80 bytes, is looked at in
    // line: plain ASCII, the copy is its form.
    if (text.size() > 64 && text.size() <= 80 && detail::copyIfPlainAscii(out, text)) return out + text.size();
#endif
    return detail::writeAnyDisplayUtf8(out, text);
}

// The byte whose glyph is `c`, or nothing when code page 437 lacks it.
// Besides the table, U+03B2 (Greek beta) is taken as byte 225 (sharp s).
constexpr std::optional<unsigned char> byteFor(char32_t c) {
    if (c < 0x80) {
        if (c == 0) return std::nullopt;
        return static_cast<unsigned char>(c);
    }
    if (c == U'\u03B2') return static_cast<unsigned char>(0xE1);
    for (std::size_t b = 1; b < glyphs.size(); ++b)
        if (glyphs[b] == c) return static_cast<unsigned char>(b);
    return std::nullopt;
}

// One code point decoded from UTF-8 and the bytes it took.
struct Decoded {
    char32_t codePoint;
    std::size_t length;  // 0: incomplete sequence at the end of the input
    bool valid;
};

// Decodes the UTF-8 sequence at the start of `s` (which must not be empty).
constexpr Decoded decodeUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) return {lead, 1, true};
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; cp = lead & 0x07; }
    else return {0, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return {0, 0, false};
        if ((byte(i) & 0xC0) != 0x80) return {0, i, false};
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return {0, length, false};
    return {cp, length, true};
}

// The UTF-8 form of a text, each byte as its glyph (byte 0 as U+0000).
std::string toUtf8(std::string_view text);

// The CP437 form of UTF-8 text. Characters that code page 437 lacks, and
// malformed sequences, are left out; `complete` tells whether any were.
Text fromUtf8(std::string_view utf8, bool* complete = nullptr);

}  // namespace cp437

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

template <std::size_t N>
struct Cp437Bytes {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval Cp437Bytes<N> toCp437(const Utf8Literal<N>& literal) {
    Cp437Bytes<N> out;
    const std::string_view in(literal.bytes, N - 1);
    for (std::size_t i = 0; i < in.size();) {
        const cp437::Decoded d = cp437::decodeUtf8(in.substr(i));
        if (!d.valid) throw "malformed UTF-8 in a text literal";
        const auto b = cp437::byteFor(d.codePoint);
        if (!b) throw "character outside code page 437 in a text literal";
        out.bytes[out.size++] = static_cast<char>(*b);
        i += d.length;
    }
    return out;
}

template <Utf8Literal L>
inline constexpr auto cp437Literal = toCp437(L);

}  // namespace detail

// "nicht gültig!"_cp is the CP437 byte string of that text, made at compile time.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp() {
    return {detail::cp437Literal<L>.bytes, detail::cp437Literal<L>.size};
}

}  // namespace veldris
