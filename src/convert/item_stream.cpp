#include "convert/item_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/error.h"
#include "text/numbers.h"
#include "text/word_bytes.h"

namespace veldris {

namespace {

constexpr int endOfFile = -1;
constexpr int ctrlZ = 0x1A;
constexpr int tab = '\t';
constexpr int lineFeed = '\n';
constexpr int carriageReturn = '\r';
constexpr int quote = '"';

void skipBlanks(InputFile& f) {
    while (f.peek() == ' ') f.skip();
}

// Raises 62 when no item starts here (only blanks up to the end of the
// file, or 0x1A); the blanks passed over are no part of any item.
void startItem(InputFile& f) {
    skipBlanks(f);
    const int c = f.peek();
    if (c == endOfFile || c == ctrlZ) raiseError(err::inputPastEnd);
}

// After an item that ended at a comma, CR, blank, closing quote or its
// 255th byte: blanks, TABs, LFs and quotes are passed over, then one comma
// or one CR (with the LF behind it) ends the separator.
void terminatorStep(InputFile& f) {
    for (;;) {
        const int c = f.peek();
        if (c == ' ' || c == tab || c == lineFeed || c == quote) {
            f.skip();
        } else if (c == ',') {
            f.skip();
            return;
        } else if (c == carriageReturn) {
            f.skip();
            if (f.peek() == lineFeed) f.skip();
            return;
        } else {
            return;
        }
    }
}

// Consumes the line end at the read position (CR LF, a lone CR or a lone
// LF): false, and nothing consumed, when none is there.
bool takeLineEnd(InputFile& f) {
    const int c = f.peek();
    if (c != carriageReturn && c != lineFeed) return false;
    f.skip();
    if (c == carriageReturn && f.peek() == lineFeed) f.skip();
    return true;
}

// Adds bytes to a text item; past the longest text they are dropped. An
// overlong item is still consumed whole, so the next read starts behind it
// and memory stays bounded.
void append(Text& text, std::string_view bytes, std::size_t limit = maxItemText) {
    if (text.size() >= limit) return;
    text.append(bytes.substr(0, limit - text.size()));
}

// The bytes that end or interrupt a run of item text, one table each: a
// byte is looked up instead of compared with every one of them.
using ByteSet = std::array<bool, 256>;

constexpr ByteSet byteSet(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr ByteSet plainStops = byteSet(",\r\x1A\t\n");     // a plain text item
constexpr ByteSet numberStops = byteSet(", \r\x1A\t\n");   // a number item
constexpr ByteSet lineStops = byteSet("\r\n\x1A\t");        // a plain line text

// Every stop byte lies below this one, and the bytes of usual item text
// (digits, letters, ";", "/", ".") above it.
constexpr unsigned char aboveAllStops = 0x2D;

constexpr bool allBelow(const ByteSet& set, unsigned char limit) {
    for (std::size_t b = limit; b < set.size(); ++b)
        if (set[b]) return false;
    return true;
}
static_assert(allBelow(plainStops, aboveAllStops) && allBelow(numberStops, aboveAllStops) &&
              allBelow(lineStops, aboveAllStops));

// How many bytes from the start of `chunk` are none of `stops`; eight
// bytes at a time, the first that could be one found in the word itself.
std::size_t runLength(std::string_view chunk, const ByteSet& stops) {
    const char* const p = chunk.data();
    std::size_t i = 0;
    while (i + 8 <= chunk.size()) {
        const std::uint64_t candidates = wordbytes::belowMask(wordbytes::load(p + i), aboveAllStops);
        if (candidates == 0) {
            i += 8;
            continue;
        }
        const std::size_t at = i + wordbytes::firstMarked(candidates);
        if (stops[static_cast<unsigned char>(p[at])]) return at;
        i = at + 1;  // a low byte that is no stop here, such as a blank in a text
    }
    while (i < chunk.size() && !stops[static_cast<unsigned char>(p[i])]) ++i;
    return i;
}

// The text up to the next double quote, appended to `text` up to `limit`
// bytes; the read position is left at that quote, or at the end of the file
// when none comes (then false).
bool readUpToQuote(InputFile& f, Text& text, std::size_t limit) {
    for (;;) {
        const std::string_view chunk = f.buffered();
        if (chunk.empty()) return false;  // no closing quote: the item ends with the file
        const std::size_t end = chunk.find('"');
        append(text, chunk.substr(0, end), limit);
        if (end != std::string_view::npos) {
            f.consume(end);
            return true;
        }
        f.consume(chunk.size());
    }
}

void readPlain(InputFile& f, Text& text) {
    for (;;) {
        const std::string_view chunk = f.buffered();
        if (chunk.empty()) return;
        const std::size_t i = runLength(chunk, plainStops);
        append(text, chunk.substr(0, i));
        f.consume(i);
        if (i == chunk.size()) continue;
        const int c = static_cast<unsigned char>(chunk[i]);
        if (c == tab || c == lineFeed) {
            f.skip();
            continue;
        }
        if (c != ctrlZ) terminatorStep(f);  // a 0x1A stays for the next read
        return;
    }
}

// Where the separator behind an item is a comma, or CR LF, in the buffer
// already: consumed at once, as the terminator step would; false for any
// other byte, which the terminator step then takes.
bool takeCommaOrLineEnd(InputFile& f, std::string_view chunk, std::size_t at) {
    if (chunk[at] == ',') {
        f.consume(at + 1);
        return true;
    }
    if (chunk[at] == '\r' && at + 1 < chunk.size() && chunk[at + 1] == '\n') {
        f.consume(at + 2);
        return true;
    }
    return false;
}

// Whether an item starts at once with the first byte of `chunk`: no blank
// to skip, no quote, neither the end of the data nor 0x1A.
bool startsPlainItem(std::string_view chunk) {
    if (chunk.empty()) return false;
    const char c = chunk.front();
    return c != ' ' && c != quote && c != ctrlZ;
}

}  // namespace

void readTextItem(InputFile& file, Text& text) {
    // The usual item: plain, in the buffer whole, a comma or CR LF behind it.
    if (const std::string_view chunk = file.buffered(); startsPlainItem(chunk)) {
        const std::size_t i = runLength(chunk, plainStops);
        if (i < chunk.size() && i <= maxItemText && takeCommaOrLineEnd(file, chunk, i)) {
            text.assign(chunk.data(), i);
            return;
        }
    }
    startItem(file);
    text.clear();
    if (file.peek() == quote) {
        file.skip();
        readUpToQuote(file, text, maxItemText);
        terminatorStep(file);  // from the closing quote on
        return;
    }
    readPlain(file, text);
}

Text readTextItem(InputFile& file) {
    Text text;
    readTextItem(file, text);
    return text;
}

float readNumberItem(InputFile& file) {
    // The usual item: in the buffer whole, a comma or CR LF behind it.
    if (const std::string_view chunk = file.buffered(); startsPlainItem(chunk)) {
        if (const std::size_t i = runLength(chunk, numberStops); i < chunk.size() && i < maxNumberItem) {
            const std::string_view digits = chunk.substr(0, i);
            if (takeCommaOrLineEnd(file, chunk, i)) return textToNumber(digits);
        }
    }
    startItem(file);
    if (file.peek() == quote) {
        file.skip();
        Text text;
        readUpToQuote(file, text, maxNumberItem);
        terminatorStep(file);
        return textToNumber(text);
    }
    char digits[maxNumberItem];
    std::size_t length = 0;
    for (;;) {
        const std::string_view chunk = file.buffered();
        if (chunk.empty()) break;
        const std::size_t i = std::min(runLength(chunk, numberStops), maxNumberItem - length);
        std::copy_n(chunk.data(), i, digits + length);
        length += i;
        file.consume(i);
        if (length == maxNumberItem) {
            terminatorStep(file);  // from the byte behind the 255th on
            break;
        }
        if (i == chunk.size()) continue;
        const int c = static_cast<unsigned char>(chunk[i]);
        if (c == tab || c == lineFeed) {
            file.skip();
            continue;
        }
        if (c != ctrlZ) terminatorStep(file);  // a comma, blank or CR
        break;
    }
    return textToNumber({digits, length});
}

namespace {

// The bytes that end a plain item of a usual line, or make it none.
constexpr ByteSet usualStops = byteSet(",\r\x1A\t\n\" ");

}  // namespace

const char* UsualLine::padded(std::string_view chunk, Room& room) {
    static_assert(allBelow(usualStops, firstTextByte), "the usual item's read passes over no stop");
    // std::copy, not memcpy: at the end of the file there is no chunk at all.
    std::fill(std::copy(chunk.begin(), chunk.end(), room.begin()), room.end(), static_cast<char>(ctrlZ));
    return room.data();
}

void UsualLine::grow(Text& text, const char* s, std::size_t n) {
    // Made anew of fifteen bytes, a length known here, which a new text
    // holds in its own room: a few moves, where an assign of n bytes calls
    // memcpy. The length is cut to n behind them.
    std::destroy_at(&text);
    std::construct_at(&text, s, 15);
    text.erase(n);
}

std::size_t UsualLine::otherText(const char* line, const char* at, bool last, Text& into) {
    const auto place = static_cast<std::size_t>(at - line);
    if (place >= lineLimit) return 0;
    // A quoted item of up to 14 bytes, its separator right behind the
    // closing quote: mostly a remark with blanks in it.
    if (at[0] == quote) {
        const unsigned quotes = wordbytes::markedBits(wordbytes::load16(at) == quote) & ~1u;
        const auto close = static_cast<std::size_t>(std::countr_zero(quotes));
        if (quotes != 0 && separatorAt(line, at + close + 1, last)) {
            assignShort(into, at + 1, close - 1);
            return place + close + (last ? 3 : 2);
        }
    }
    return anyText(line, place, last, into);
}

std::size_t UsualLine::otherNumber(const char* line, const char* at, bool last, float& into) {
    const auto place = static_cast<std::size_t>(at - line);
    if (place >= lineLimit) return 0;
    return anyNumber(line, place, last, into);
}

std::size_t UsualLine::anyItem(const char* line, std::size_t at, bool last, std::string_view& item) {
    std::size_t i = at;
    while (i < lineLimit && line[i] == ' ') ++i;
    if (i >= lineLimit) return 0;
    std::size_t begin = i;
    std::size_t end = i;
    if (line[i] == quote) {
        const auto* const close = static_cast<const char*>(std::memchr(line + i + 1, quote, lineLimit - i - 1));
        if (close == nullptr) return 0;
        begin = i + 1;
        end = static_cast<std::size_t>(close - line);
        i = end + 1;
    } else {
        while (i < lineLimit && !usualStops[static_cast<unsigned char>(line[i])]) ++i;
        end = i;
    }
    if (i >= lineLimit) return 0;
    if (last ? line[i] != '\r' || line[i + 1] != '\n' : line[i] != ',') return 0;
    item = {line + begin, end - begin};
    return i + (last ? 2 : 1);
}

std::size_t UsualLine::anyText(const char* line, std::size_t at, bool last, Text& into) {
    std::string_view item;
    const std::size_t behind = anyItem(line, at, last, item);
    if (behind != 0) into.assign(item);
    return behind;
}

std::size_t UsualLine::anyNumber(const char* line, std::size_t at, bool last, float& into) {
    std::string_view item;
    const std::size_t behind = anyItem(line, at, last, item);
    if (behind != 0) into = textToNumber(item);
    return behind;
}

namespace {

// How many bits of `w` are set, by halves, nibbles and bytes added up in
// the word: a popcount call costs more where the target lacks the
// instruction.
constexpr unsigned bitsSet(std::uint64_t w) {
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((w * wordbytes::ones) >> 56);
}
static_assert(bitsSet(0) == 0 && bitsSet(~std::uint64_t{0}) == 64 && bitsSet(0x8000000000000101u) == 3);

}  // namespace

std::size_t HeldLine::restFrom(const char* line, const char* at, std::size_t items) {
    const char* const p = at;
    // The bytes below 0x2D, the commas and the blanks as masks, sixteen
    // bytes at a time up to the piece that holds the first CR.
    constexpr std::size_t longest = 64;
    std::uint64_t low = 0;
    std::uint64_t commas = 0;
    std::uint64_t blanks = 0;
    std::size_t end = 0;
    for (std::size_t b = 0;; b += 16) {
        if (b == longest) return 0;
        const wordbytes::Bytes16 v = wordbytes::load16(p + b);
        low |= std::uint64_t{wordbytes::markedBits(v < firstTextByte)} << b;
        commas |= std::uint64_t{wordbytes::markedBits(v == ',')} << b;
        blanks |= std::uint64_t{wordbytes::markedBits(v == ' ')} << b;
        if (const unsigned crs = wordbytes::markedBits(v == '\r')) {
            end = b + static_cast<std::size_t>(std::countr_zero(crs));
            break;
        }
    }
    if (end >= longest - 1 || p[end + 1] != '\n') return 0;
    const std::uint64_t inLine = (std::uint64_t{1} << end) - 1;
    commas &= inLine;
    blanks &= inLine;
    if (bitsSet(commas) + 1 != items) return 0;
    // Any other low byte starts an item: a blank alone, between two
    // separators (the line's start, a comma, its end), as stage 1 writes
    // an empty field; or a quote, blanks only up to the closing one, and
    // no comma between them.
    const std::uint64_t others = low & inLine & ~commas;
    const std::uint64_t separators = commas | std::uint64_t{1} << end;
    const std::size_t size = static_cast<std::size_t>(p - line) + end + 2;
    if (others == blanks) {
        const bool alone = (blanks & ~(commas << 1 | 1)) == 0 && (blanks & ~(separators >> 1)) == 0;
        return alone ? size : 0;
    }
    const auto separatorAt = [&](std::size_t i) { return i == end || p[i] == ','; };
    for (std::uint64_t left = others; left != 0;) {
        const auto i = static_cast<std::size_t>(std::countr_zero(left));
        left &= left - 1;
        if (i > 0 && p[i - 1] != ',') return 0;
        if (p[i] == ' ') {
            if (!separatorAt(i + 1)) return 0;
            continue;
        }
        if (p[i] != quote) return 0;
        std::size_t close = i;
        while (close == i || p[close] != quote) {
            if (left == 0) return 0;
            close = static_cast<std::size_t>(std::countr_zero(left));
            left &= left - 1;
            if (p[close] != quote && p[close] != ' ') return 0;
        }
        if (!separatorAt(close + 1) || (commas & ((std::uint64_t{1} << close) - (std::uint64_t{1} << i))) != 0)
            return 0;
    }
    return size;
}

LineRead readLineText(InputFile& file, Text& text) {
    // One byte more than a text keeps tells a line that is too long.
    constexpr std::size_t limit = maxItemText + 1;
    const auto cutTooLong = [&text] {
        if (text.size() <= maxItemText) return false;
        text.resize(maxItemText);
        return true;
    };
    const auto blank = [&text] { return text.find_first_not_of(' ') == Text::npos; };
    startItem(file);
    text.clear();
    if (file.peek() == quote) {
        // A quoted line text is one whole line: whatever else its quotes
        // take in or leave behind belongs to other lines, which would shift.
        file.skip();
        if (!readUpToQuote(file, text, limit)) {
            cutTooLong();
            return {LineText::unclosedQuote};
        }
        file.skip();  // the closing quote
        if (cutTooLong()) return {LineText::tooLong};
        if (text.find_first_of("\r\n") != Text::npos) return {LineText::lineEndInQuote};
        if (text.find('\x1A') != Text::npos) return {LineText::endByteInside};
        for (int c = file.peek(); c == ' ' || c == tab; c = file.peek()) file.skip();
        if (file.peek() == endOfFile) return {LineText::whole};
        if (file.peek() == ctrlZ) return {LineText::endByteInside};
        if (!takeLineEnd(file)) return {LineText::textAfterQuote};
        return {LineText::whole, true};
    }
    for (;;) {
        const std::string_view chunk = file.buffered();
        if (chunk.empty()) break;
        const std::size_t i = runLength(chunk, lineStops);
        append(text, chunk.substr(0, i), limit);
        file.consume(i);
        if (i == chunk.size()) continue;
        if (chunk[i] == '\t') {
            file.skip();
            continue;
        }
        if (chunk[i] == '\x1A') {
            // It stays for the next read, which ends the data there.
            if (cutTooLong()) return {LineText::tooLong};
            return {blank() ? LineText::blank : LineText::endByteInside};
        }
        takeLineEnd(file);
        if (cutTooLong()) return {LineText::tooLong, true};
        return {blank() ? LineText::blank : LineText::whole, true};
    }
    if (cutTooLong()) return {LineText::tooLong};
    return {blank() ? LineText::blank : LineText::whole};
}

Text readLineText(InputFile& file) {
    Text text;
    readLineText(file, text);
    return text;
}

}  // namespace veldris
