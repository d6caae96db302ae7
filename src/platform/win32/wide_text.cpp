/*
 * Converts by way of single code points. Both readers of UTF-16 share forEachCodePoint, which
 * joins surrogate pairs, and differ in what they do with each code point; fromUtf8 goes the other
 * way through appendUtf16. Malformed input stops no conversion: it becomes U+FFFD, which toCp437
 * then leaves out.
 */
#include "platform/win32/wide_text.h"

namespace veldris::wide {

namespace {

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code points of UTF-16 text; an unpaired surrogate is U+FFFD.
template <class Visit>
void forEachCodePoint(std::wstring_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The bound on i + 1 keeps a high surrogate at the end of the text from being paired with
        // a unit behind it.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            visit(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            visit(U'\uFFFD');
        } else {
            visit(static_cast<char32_t>(c));
        }
    }
}

void appendUtf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D, its lower ten, 0x200, give
        // DE00.
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

std::wstring fromCp437(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    // Every glyph of code page 437 lies in the Basic Multilingual Plane.
    for (const char c : text) out.push_back(static_cast<wchar_t>(cp437::glyphs[static_cast<unsigned char>(c)]));
    return out;
}

Text toCp437(std::wstring_view text, bool* complete) {
    Text out;
    out.reserve(text.size());
    bool all = true;
    forEachCodePoint(text, [&](char32_t c) {
        // byteFor gives nothing for U+0000, so the next branch keeps it as byte 0 and it does not
        // count as lost.
        if (const auto b = cp437::byteFor(c)) out.push_back(static_cast<char>(*b));
        else if (c == 0) out.push_back('\0');
        else all = false;
    });
    if (complete) *complete = all;
    return out;
}

std::wstring fromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const cp437::Decoded d = cp437::decodeUtf8(utf8.substr(i));
        appendUtf16(out, d.valid ? d.codePoint : U'\uFFFD');
        // Length 0 is a sequence cut off by the end: the rest becomes one U+FFFD, and the loop
        // ends instead of standing still.
        i += d.length == 0 ? utf8.size() - i : d.length;
    }
    return out;
}

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) { cp437::appendUtf8(out, c); });
    return out;
}

}  // namespace veldris::wide
