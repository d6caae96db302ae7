#include "convert/field_splitter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/run_files.h"
#include "convert/item_stream.h"
#include "text/word_bytes.h"

namespace veldris {

namespace {

constexpr std::string_view blankField = " ";

// Where the opening double quote goes when the item reader would take the
// field as more or less than one item, or npos when the field is written as
// it is. It holds a separator of the intermediate file or the end-of-file
// byte (both only from a quoted line text, apart from the comma), or it
// starts (after blanks) with a double quote: quoted from its first byte.
// A number read would end at a blank between other bytes, or after its
// 255th byte, and leave the rest as the next item: quoted behind the
// leading blanks, which every read passes over, so that a text read gives
// what it gave unquoted. A double quote or a TAB inside would not come
// back from a quoted item as a text read takes them, so such a field stays
// as it is.
std::size_t quoteAt(std::string_view field) {
    std::size_t lead = 0;
    while (lead < field.size() && field[lead] == ' ') ++lead;
    if (lead < field.size() && field[lead] == '"') return 0;
    // The bytes looked at lie below the usual text bytes (digits, letters,
    // "."): words of those are passed over whole.
    std::size_t i = lead;
    while (i + 8 <= field.size() && !wordbytes::anyBelow(wordbytes::load(field.data() + i), ',' + 1)) i += 8;
    bool blankSeen = false;
    bool innerBlank = false;
    bool quoteOrTab = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1A') return 0;
        if (c == '"' || c == '\t') quoteOrTab = true;
        if (c == ' ')
            blankSeen = true;
        else
            innerBlank = innerBlank || blankSeen;
    }
    if (!quoteOrTab && (innerBlank || field.size() - lead > maxNumberItem)) return lead;
    return std::string_view::npos;
}

// A number read ends at these bytes, or passes over them inside an item,
// or (a double quote) takes them where a text read would not.
constexpr bool endsNumberPart(char c) {
    return c == ' ' || c == ',' || c == '"' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// What is written for a number field: the field as it is when a number
// read takes it whole (behind blanks, a number part, blanks), else the
// number part alone. textToNumber passes over the same leading bytes and
// stops at every byte that ends the part, so both read back as its value.
std::string_view numberFieldWritten(std::string_view field) {
    std::size_t lead = 0;
    bool blanksOnly = true;
    for (; lead < field.size() && (field[lead] == ' ' || field[lead] == '\t' || field[lead] == '\n'); ++lead)
        blanksOnly = blanksOnly && field[lead] == ' ';
    const std::size_t cap = std::min(field.size(), lead + maxNumberItem);
    std::size_t end = lead;
    while (end < cap && !endsNumberPart(field[end])) ++end;
    if (blanksOnly && field.find_first_not_of(' ', end) == std::string_view::npos) return field;
    return field.substr(lead, end - lead);
}

// The place of the next ";" from `i` on, or the end of the text.
std::size_t nextSemicolon(std::string_view text, std::size_t i) {
    while (i + 8 <= text.size() && !wordbytes::anyEqual(wordbytes::load(text.data() + i), ';')) i += 8;
    while (i < text.size() && text[i] != ';') ++i;
    return i;
}

// The bytes that make a line text other than the usual one: a field that
// holds one of them may need quotes.
constexpr bool unusualInLine(char c) {
    return c == ',' || c == '"' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// One more than the semicolons of the text, eight bytes at a time.
std::size_t fieldsIn(std::string_view text) {
    std::size_t semicolons = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        semicolons += static_cast<std::size_t>(wordbytes::countMarked(wordbytes::equalMask(wordbytes::load(text.data() + i), ';')));
    for (; i < text.size(); ++i) semicolons += text[i] == ';';
    return semicolons + 1;
}

// A text field of a line text no longer than a number item, which holds a
// blank, written behind `out` as appendJoinedFields writes it: quoted behind
// its leading blanks when a blank stands between other bytes, else as it
// is. nullptr when the field holds another unusual byte.
char* joinFieldWithBlank(std::string_view field, char* out) {
    for (const char c : field)
        if (c != ' ' && unusualInLine(c)) return nullptr;
    const std::size_t lead = std::min(field.find_first_not_of(' '), field.size());
    const std::size_t blank = field.find(' ', lead);
    const bool innerBlank = blank != std::string_view::npos && field.find_first_not_of(' ', blank) != std::string_view::npos;
    if (!innerBlank) return std::copy(field.begin(), field.end(), out);
    out = std::copy_n(field.begin(), lead, out);
    *out++ = '"';
    out = std::copy(field.begin() + static_cast<std::ptrdiff_t>(lead), field.end(), out);
    *out++ = '"';
    return out;
}

// The usual line text joined into `out` (room for twice its bytes);
// nullptr, and `out` untouched beyond that room, when it is not the usual
// one. The usual line is no longer than a number item, so none of its
// fields is, and a read takes each of them whole, as a text or a number.
// Eight bytes go over at a time while none of them could be unusual (they
// all lie below ",") and no two ";" meet. Blanks in text fields (names,
// remarks) are usual too: such a field goes over whole, quoted where it
// needs to be, which at most doubles it as well.
char* joinUsualLine(std::string_view text, std::optional<RecordKind> kind, char* out) {
    constexpr unsigned char semicolonToComma = ';' ^ ',';
    const char* const p = text.data();
    const std::size_t n = text.size();
    if (n > maxNumberItem) return nullptr;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            const std::uint64_t w = wordbytes::load(p + i);
            const std::uint64_t semicolons = wordbytes::equalMask(w, ';');
            const bool pairInside = (semicolons & (semicolons >> 8)) != 0;
            const bool pairAtStart = i > 0 && p[i - 1] == ';' && p[i] == ';';
            if (!wordbytes::anyBelow(w, ',' + 1) && !pairInside && !pairAtStart) {
                wordbytes::store(out, w ^ (semicolons >> 7) * semicolonToComma);
                out += 8;
                i += 8;
                continue;
            }
        }
        const char c = p[i];
        if (c == ' ') {
            // Up to here the field went out byte for byte: it goes anew.
            const std::size_t semicolon = text.rfind(';', i);
            const std::size_t start = semicolon == std::string_view::npos ? 0 : semicolon + 1;
            if (kind && isNumberItem(*kind, static_cast<int>(fieldsIn(text.substr(0, start))))) return nullptr;
            const std::size_t end = nextSemicolon(text, i);
            out = joinFieldWithBlank(text.substr(start, end - start), out - (i - start));
            if (!out) return nullptr;
            i = end;
            continue;
        }
        if (unusualInLine(c)) return nullptr;
        const bool semicolon = c == ';';
        *out = ' ';
        out += semicolon && i > 0 && p[i - 1] == ';';
        *out++ = semicolon ? ',' : c;
        ++i;
    }
    return out;
}

}  // namespace

namespace {

using wordbytes::Bytes16;
using wordbytes::load16;
using wordbytes::markedBits;

void store16(char* p, Bytes16 v) { std::memcpy(p, &v, sizeof v); }

// The first `count` places of sixteen marked (0xFF), the others 0; `count`
// at most 16: read out of a row of sixteen marks, then sixteen zeros.
Bytes16 firstPlaces(std::size_t count) {
    static constexpr char marks[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return load16(marks + 16 - count);
}

// The semicolons counted in the places of sixteen bytes. No place, nor two
// of them, holds more than the whole count, which is below 256 on a line
// that can be joined.
int semicolonsIn(Bytes16 counted) {
    std::uint64_t halves[2];
    std::memcpy(halves, &counted, sizeof halves);
    return static_cast<int>(((halves[0] + halves[1]) * wordbytes::ones) >> 56);
}

// The bits set in a mask; std::popcount is a library call where the
// target lacks the instruction.
int countOnes(std::uint64_t x) {
    x -= x >> 1 & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>(x * wordbytes::ones >> 56);
}

// A run of ";" is joined as its first one and " ," for each further one:
// the empty fields between them are blanks. Sixteen of those at a time.
constexpr char blankFields[17] = " , , , , , , , ,";

constexpr unsigned char semicolonToComma = ';' ^ ',';
constexpr unsigned char lowest = ',' + 1;  // a blank, a line end, every byte that makes a line unusual

// The usual line from byte `from` on, where the ones before it are
// written as they are but for their ";", which is `semicolons` times.
UsualRecordLine joinFrom(std::string_view bytes, RecordKind kind, char* out, std::size_t from, int semicolons) {
    const char* const p = bytes.data();
    const std::size_t n = bytes.size();
    // The bytes that may be looked at one by one: those of the buffer that
    // a line that can be joined reaches.
    const std::size_t end = std::min(n, maxNumberItem + 1);
    // Sixteen bytes from `place` on; behind the end of `bytes` double
    // quotes, which make the line that reaches them one for the general
    // way, as a line cut by the buffer's end is.
    const auto block = [p, n](std::size_t place) {
        if (place + 16 <= n) return load16(p + place);
        char padded[16];
        std::memset(padded, '"', sizeof padded);
        if (place < n) std::memcpy(padded, p + place, n - place);
        return load16(padded);
    };
    // The semicolons before byte i: in the places of sixteen bytes, and
    // those counted one by one.
    Bytes16 counted{};
    int alone = semicolons;
    std::size_t i = from;
    char* at = out + from;  // where byte i goes
    unsigned behind = from > 0 && p[from - 1] == ';';  // 1 when the byte before i is a ";"
    for (;;) {
        // Sixteen bytes are written at once, their ";" turned into ",". They
        // go over whole up to the first that is low or a ";" behind a ";";
        // what that one needs is written over the bytes from there on.
        if (i > maxNumberItem) return {};
        const Bytes16 v = block(i);
        const auto semicolons = (Bytes16)(v == ';');
        store16(at, v ^ (semicolons & semicolonToComma));
        const unsigned marked = markedBits(v == ';');
        const unsigned stops = markedBits(v < lowest) | (marked & (marked << 1 | behind));
        if (stops == 0) {
            counted -= semicolons;
            behind = marked >> 15;
            i += 16;
            at += 16;
            continue;
        }
        const auto k = static_cast<std::size_t>(std::countr_zero(stops));
        counted -= semicolons & firstPlaces(k);
        i += k;
        at += k;
        if (i >= end) return {};
        const char c = p[i];
        if (c == '\r' || c == '\n') break;
        if (c == ';') {
            // Empty fields come in runs, mostly up to the line end: up to
            // fifteen of them go at once.
            const auto run = static_cast<std::size_t>(std::countr_one(markedBits(block(i) == ';')));
            if (run == 16 || i + run >= end) return {};
            std::memcpy(at, blankFields, 16);
            if (run > 8) std::memcpy(at + 16, blankFields, 16);
            alone += static_cast<int>(run);
            i += run;
            at += 2 * run;
            if (p[i] == '\r' || p[i] == '\n') break;
            behind = 1;
            continue;
        }
        if (c == ' ') {
            // A blank in a text field (a name, a remark) of fewer than 32
            // bytes, within its first 16: the field is written as
            // appendJoinedFields writes it, quoted behind its leading
            // blanks when a blank stands between other bytes. Blanks in
            // front of the line are no part of its text, and a number field
            // goes the general way.
            if (i == 0 || isNumberItem(kind, semicolonsIn(counted) + alone + 1)) return {};
            // Its start: behind the last ";" of the sixteen bytes before the
            // blank, or the line's start.
            const std::size_t base = i >= 16 ? i - 16 : 0;
            const unsigned before = markedBits(block(base) == ';') & ((1u << (i - base)) - 1);
            if (before == 0 && base > 0) return {};
            const std::size_t start = base + static_cast<std::size_t>(std::bit_width(before));
            // The field's blanks, and where it ends: at a ";" or a low byte
            // other than a blank.
            const Bytes16 front = block(start);
            Bytes16 back{};
            unsigned blanks = markedBits(front == ' ');
            unsigned ends = markedBits(front == ';') | (markedBits(front < lowest) & ~blanks);
            if (ends == 0) {
                back = block(start + 16);
                const unsigned backBlanks = markedBits(back == ' ');
                blanks |= backBlanks << 16;
                ends = (markedBits(back == ';') | (markedBits(back < lowest) & ~backBlanks)) << 16;
                if (ends == 0) return {};
            }
            const auto size = static_cast<std::size_t>(std::countr_zero(ends));
            if (start + size >= end) return {};
            const char after = p[start + size];
            if (after != ';' && after != '\r' && after != '\n') return {};
            const unsigned text = ~blanks & ((1u << size) - 1);
            const int first = std::countr_zero(text);  // 32 for blanks only
            const int last = std::bit_width(text) - 1;
            char* const fieldAt = at - (i - start);
            if (text != 0 && (blanks >> first & ((1u << (last - first)) - 1)) != 0) {
                // Its bytes one place on, a double quote on each side.
                store16(fieldAt + 1, front);
                if (size > 15) store16(fieldAt + 17, back);
                fieldAt[first] = '"';
                fieldAt[size + 1] = '"';
                at = fieldAt + size + 2;
            } else {
                store16(fieldAt, front);
                if (size > 16) store16(fieldAt + 16, back);
                at = fieldAt + size;
            }
            i = start + size;
            behind = 0;
            continue;
        }
        if (unusualInLine(c)) return {};
        // Any other low byte is written as it is.
        ++i;
        ++at;
        behind = 0;
    }
    // An empty line is passed over, and a line of another count of fields
    // is dropped at its end or stops the run: both by the general way.
    if (i == 0 || semicolonsIn(counted) + alone + 1 != fieldCount(kind)) return {};
    std::size_t taken = i + 1;
    if (p[i] == '\r') {
        // Whether an LF belongs to the line end is only known with the next byte.
        if (taken == n) return {};
        taken += p[taken] == '\n';
    }
    return {taken, static_cast<std::size_t>(at - out)};
}

// Sixteen bytes as the intermediate file has them: their ";" turned into ",".
Bytes16 joined16(Bytes16 v) { return v ^ ((Bytes16)(v == ';') & semicolonToComma); }

// The lower of the two bytes in each place.
Bytes16 lower16(Bytes16 a, Bytes16 b) {
#if defined(__SSE2__)
    return std::bit_cast<Bytes16>(_mm_min_epu8(std::bit_cast<__m128i>(a), std::bit_cast<__m128i>(b)));
#else
    const auto aBelow = (Bytes16)(a < b);
    return (a & aBelow) | (b & ~aBelow);
#endif
}

// The line whose first byte with a look of its own is a blank, `before`
// the ";" in front of it, when that blank is in a text field (a remark,
// mostly) of fewer than 32 bytes behind which the line holds only empty
// fields up to its line end: the field written as appendJoinedFields writes
// it, quoted behind its leading blanks when a blank stands between other
// bytes, and the empty fields as a run. The bytes up to the field are
// written at `out` as joined16 writes them. Taken 0: a line for joinFrom,
// nothing written.
[[gnu::always_inline]] inline UsualRecordLine joinRemark(std::string_view bytes, RecordKind kind, char* out,
                                                         std::uint64_t before) {
    const char* const p = bytes.data();
    const auto start = static_cast<unsigned>(std::bit_width(before));  // the field's first byte
    const int semicolons = countOnes(before);
    // Blanks in front of the line are no part of its text, and a number
    // field goes the general way.
    if (start == 0 || isNumberItem(kind, semicolons + 1) || bytes.size() <= start + 32) return {};
    // Sixteen bytes, and sixteen more when the line goes on.
    const Bytes16 front = load16(p + start);
    std::uint32_t blanks = markedBits(front == ' ');
    std::uint32_t stops = markedBits(front < lowest) & ~blanks;
    std::uint32_t marked = markedBits(front == ';');
    Bytes16 back{};
    if (stops == 0) {
        back = load16(p + start + 16);
        const std::uint32_t backBlanks = markedBits(back == ' ');
        blanks |= backBlanks << 16;
        stops = (markedBits(back < lowest) & ~backBlanks) << 16;
        marked |= markedBits(back == ';') << 16;
        if (stops == 0) return {};
    }
    const auto lineEnd = static_cast<unsigned>(std::countr_zero(stops));
    if (p[start + lineEnd] != '\r' && p[start + lineEnd] != '\n') return {};
    // The field is the bytes other than ";" before the line end, all of
    // them side by side: nothing but ";" from its end to the line end.
    const std::uint32_t field = ~marked & ((std::uint32_t{1} << lineEnd) - 1);
    if ((field & (field + 1)) != 0) return {};
    const auto end = static_cast<unsigned>(std::bit_width(field));
    const unsigned run = lineEnd - end;
    if (run > 15 || semicolons + static_cast<int>(run) + 1 != fieldCount(kind)) return {};
    // Its bytes other than blanks: quoted when they are not side by side.
    const std::uint32_t text = field & ~blanks;
    const std::uint32_t firstText = text & (~text + 1);
    char* at = out + start;
    if (((text + firstText) & text) != 0) {
        // Its bytes one place on, a double quote on each side; the leading
        // blanks in front stand as the first 64 bytes were written.
        store16(at + 1, front);
        if (end > 15) store16(at + 17, back);
        at[std::countr_zero(text)] = '"';
        at[end + 1] = '"';
        at += end + 2;
    } else {
        store16(at, front);
        if (end > 16) store16(at + 16, back);
        at += end;
    }
    if (run > 0) {
        *at = ',';
        std::memcpy(at + 1, blankFields, 16);
        if (run > 8) std::memcpy(at + 17, blankFields, 16);
        at += 2 * run - 1;
    }
    const std::size_t taken = start + lineEnd + 1 + (std::memcmp(p + start + lineEnd, "\r\n", 2) == 0);
    return {taken, static_cast<std::size_t>(at - out)};
}

// joinUsualRecordLine's way, in line where the kind of record is known.
[[gnu::always_inline]] inline UsualRecordLine joinRecordLine(std::string_view bytes, RecordKind kind, char* out) {
    // The first 64 bytes are written at once and looked at as masks of
    // their ";" and their low bytes. The usual contact ends in them, in a
    // run of empty fields up to its line end, or with a remark; any other
    // line goes on from the first byte that needs a look of its own.
    constexpr std::size_t front = 64;
    const char* const p = bytes.data();
    if (bytes.size() <= front) return joinFrom(bytes, kind, out, 0, 0);
    Bytes16 v[4];
    std::uint64_t semicolons = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        v[b] = load16(p + 16 * b);
        store16(out + 16 * b, joined16(v[b]));
        semicolons |= std::uint64_t{markedBits(v[b] == ';')} << 16 * b;
    }
    // The usual line ends in the last sixteen: the low bytes of the others
    // are looked for all at once first.
    std::uint64_t low = std::uint64_t{markedBits(v[3] < lowest)} << 48;
    if (markedBits(lower16(lower16(v[0], v[1]), v[2]) < lowest) != 0) [[unlikely]]
        low |= std::uint64_t{markedBits(v[0] < lowest)} | std::uint64_t{markedBits(v[1] < lowest)} << 16 |
               std::uint64_t{markedBits(v[2] < lowest)} << 32;
    const std::uint64_t stops = low | (semicolons & semicolons << 1);
    if (stops == 0) return joinFrom(bytes, kind, out, front, countOnes(semicolons));
    const auto first = static_cast<unsigned>(std::countr_zero(stops));
    // A ";" there is behind one: the empty fields of a run up to the next byte.
    const auto run = static_cast<unsigned>(std::countr_one(semicolons >> first));
    const std::size_t lineEnd = first + run;
    const std::uint64_t before = semicolons & ((std::uint64_t{1} << first) - 1);
    if (lineEnd < front && (p[lineEnd] == '\r' || p[lineEnd] == '\n')) {
        // An empty line (no ";" before its end) is passed over, and a line
        // of another count of fields is dropped at its end or stops the
        // run: both by the general way.
        if (run > 15 || countOnes(before) + static_cast<int>(run) + 1 != fieldCount(kind)) return {};
        std::memcpy(out + first, blankFields, 16);
        if (run > 8) std::memcpy(out + first + 16, blankFields, 16);
        const std::size_t taken = lineEnd + 1 + (std::memcmp(p + lineEnd, "\r\n", 2) == 0);
        return {taken, lineEnd + run};
    }
    if (p[first] == ' ') {
        if (const UsualRecordLine line = joinRemark(bytes, kind, out, before); line.taken != 0) return line;
    }
    return joinFrom(bytes, kind, out, first, countOnes(before));
}

}  // namespace

UsualRecordLine joinUsualRecordLine(std::string_view bytes, RecordKind kind, char* out) {
    return joinRecordLine(bytes, kind, out);
}

UsualContactLines joinUsualContactLines(std::string_view bytes, char* out, std::size_t most) {
    // Counted in locals: the bytes written through `out` could be them.
    std::size_t taken = 0;
    char* at = out;
    std::size_t count = 0;
    for (; count < most; ++count) {
        const UsualRecordLine line =
            joinRecordLine(std::string_view(bytes.data() + taken, bytes.size() - taken), RecordKind::Contact, at);
        if (line.taken == 0) break;
        std::memcpy(at + line.length, "\r\n", 2);
        taken += line.taken;
        at += line.length + 2;
    }
    return {taken, static_cast<std::size_t>(at - out), count};
}

void appendJoinedLine(std::string_view lineText, FieldTable& table, Text& line, std::optional<RecordKind> kind) {
    const std::size_t start = line.size();
    line.resize(start + 2 * lineText.size());
    if (char* const end = joinUsualLine(lineText, kind, line.data() + start)) {
        line.resize(static_cast<std::size_t>(end - line.data()));
        return;
    }
    line.resize(start);
    splitLine(lineText, table);
    appendJoinedFields(table, line, kind);
}

void appendJoinedFields(const FieldTable& table, Text& line, std::optional<RecordKind> kind) {
    // Written through a pointer into room made first: each field quoted at
    // most, and a comma each.
    std::size_t room = 0;
    for (int k = 1; k <= table.fieldCount; ++k) room += table.fields[static_cast<std::size_t>(k)].size() + 3;
    const std::size_t start = line.size();
    line.resize(start + room);
    char* out = line.data() + start;
    for (int k = 1; k <= table.fieldCount; ++k) {
        if (k > 1) *out++ = ',';
        const std::string_view field = table.fields[static_cast<std::size_t>(k)];
        if (kind && isNumberItem(*kind, k)) {
            const std::string_view number = numberFieldWritten(field);
            out = std::copy(number.begin(), number.end(), out);
            continue;
        }
        const std::size_t quote = quoteAt(field);
        if (quote == std::string_view::npos) {
            out = std::copy(field.begin(), field.end(), out);
            continue;
        }
        // A quoted item ends at the next double quote, so the field's own go.
        out = std::copy_n(field.begin(), quote, out);
        *out++ = '"';
        out = std::remove_copy(field.begin() + static_cast<std::ptrdiff_t>(quote), field.end(), out, '"');
        *out++ = '"';
    }
    line.resize(static_cast<std::size_t>(out - line.data()));
}

void splitLine(std::string_view lineText, FieldTable& table) {
    // Field k is the text between the (k-1)th and the k-th ";" (the start
    // and the end of the line text at the two ends), taken exactly.
    std::vector<std::string_view>& fields = table.fields;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = nextSemicolon(lineText, start);
        if (++count >= fields.size()) fields.resize(2 * count);
        fields[count] = lineText.substr(start, i - start);
        if (i == lineText.size()) break;
        start = i + 1;
    }
    table.fieldCount = static_cast<int>(count);
    // An empty field with fields on both sides (";;") is the blank.
    for (std::size_t k = 2; k < count; ++k)
        if (fields[k].empty()) fields[k] = blankField;
}

namespace {

// A damaged line of the data file would shift or drop every contact behind
// it: no log is made of such a file. The message names the line as an
// editor counts it, so that the operator can mend it there.
[[noreturn]] void stopAtLine(Program& p, long line, const Text& what) {
    p.console.newLine();
    p.stopWithMessage(Text("Formatfehler: Datei "_cp) + p.state.names.sourceFile + Text(", Zeile "_cp) +
                      std::to_string(line) + what);
}

// The line ends that a text holds: CR LF, a lone CR or a lone LF each.
long lineEndsIn(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return count;
}

[[noreturn]] void stopAtDamagedLine(Program& p, long line, LineText how, std::string_view lineText) {
    switch (how) {
    case LineText::tooLong:
        stopAtLine(p, line, Text(" hat mehr als "_cp) + std::to_string(maxTextLength) + Text(" Zeichen!"_cp));
    case LineText::unclosedQuote:
        stopAtLine(p, line, Text(" hat ein Anführungszeichen ohne Gegenstück!"_cp));
    case LineText::lineEndInQuote:
        stopAtLine(p, line,
                   Text(" hat ein Anführungszeichen, das erst in Zeile "_cp) +
                       std::to_string(line + lineEndsIn(lineText)) + Text(" geschlossen wird!"_cp));
    case LineText::textAfterQuote:
        stopAtLine(p, line, Text(" hat Zeichen hinter dem schließenden Anführungszeichen!"_cp));
    case LineText::endByteInside:
        stopAtLine(p, line, Text(" hat ein Dateiendezeichen (Strg+Z) mitten in der Zeile!"_cp));
    case LineText::whole:
    case LineText::blank:
        break;
    }
    std::abort();
}

// Whether a field begins with a number (behind blanks): a digit, a sign,
// a point or the "&" of a radix.
bool beginsWithNumber(std::string_view field) {
    const std::size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    const char c = field[at];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

// Whether the first fields of the line text, as many as the record has,
// hold a number wherever the record has one.
bool numbersInPlace(std::string_view text, RecordKind kind) {
    std::size_t start = 0;
    for (int k = 1; k <= fieldCount(kind); ++k) {
        const std::size_t end = nextSemicolon(text, start);
        if (isNumberItem(kind, k) && !beginsWithNumber(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// The line text as the fields of its record: empty fields past the
// record's end (a ";" too many at the end, as an editor or a spreadsheet
// leaves it) are dropped; any other count of fields stops the run. A
// contact ends in empty fields of its own, so a field put in anywhere
// before them looks the same as a ";" too many at the end; the fields it
// shifted show where a number is missing from its place.
std::string_view recordFields(Program& p, long line, RecordKind kind, std::string_view text, bool lineEnd) {
    const auto wanted = static_cast<std::size_t>(fieldCount(kind));
    const std::size_t count = fieldsIn(text);
    if (count == wanted) return text;
    if (count > wanted) {
        std::size_t end = 0;  // behind the record's last field
        for (std::size_t k = 0; k < wanted; ++k) end = nextSemicolon(text, k == 0 ? 0 : end + 1);
        if (text.find_first_not_of(';', end) == std::string_view::npos && numbersInPlace(text, kind))
            return text.substr(0, end);
    }
    const Text counts = std::to_string(count) + Text(" statt "_cp) + std::to_string(wanted) + Text(" Felder!"_cp);
    // A last line without its line end was cut, as a copy made while the
    // logger still wrote is.
    if (count < wanted && !lineEnd) stopAtLine(p, line, Text(" ist abgeschnitten: "_cp) + counts);
    stopAtLine(p, line, Text(" hat "_cp) + counts);
}

}  // namespace

void splitDataFile(Program& p) {
    const Text& sourceFile = p.state.names.sourceFile;
    Text lineText;
    Text written;  // reused from line to line
    FieldTable table;

    // A data file that cannot be read would otherwise run the loop on an
    // empty line text; stop before the intermediate file is touched.
    p.stepOrStopWithFileError(sourceFile, [&] { p.files.openInput(fileNumber::source, sourceFile); });
    // A new file for this run, never an earlier run's or another's; stage 2
    // reads it back from this file number.
    p.stepOrStop(Text("Zwischendatei "_cp) + Text(intermediateFile) + Text(" nicht generierbar!"_cp), intermediateFile,
                 [&] { p.files.openFresh(fileNumber::intermediate, intermediateFile); });
    p.console.printText("QRX");
    p.state.dataLines.clear();
    InputFile& source = p.files.input(fileNumber::source);
    long line = 1;     // of the data file, where the next read starts
    long records = 0;  // the lines taken as records so far
    // The usual line, found whole in the buffer, is joined from there to
    // where the intermediate file holds its output; the contacts a run of
    // them at a time, their dots shown and their lines handed over
    // together. Any other line is read as a line text and checked.
    constexpr std::size_t runLines = 32;
    constexpr std::size_t runRoom = runLines * (usualLineRoom + 2);
    // The held output reaches a block and a run before it goes to the
    // host: room for that at once, not grown step by step.
    char* room = p.files.lineRoom(fileNumber::intermediate, FileTable::outputBlock + runRoom);
    for (;;) {
        const RecordKind next = recordKindOfLine(records + 1);
        if (next == RecordKind::Contact) {
            const UsualContactLines run = joinUsualContactLines(source.held(), room, runLines);
            if (run.count != 0) {
                p.console.printDots(run.count);
                source.consume(run.taken);
                line += static_cast<long>(run.count);
                records += static_cast<long>(run.count);
                // The last line end is written again where the file ends the line.
                p.writeOrStop(intermediateFile, [&] {
                    room = p.files.endLineAt(fileNumber::intermediate, room + run.length - 2, runRoom);
                });
                continue;
            }
        } else if (const UsualRecordLine usual = joinUsualRecordLine(source.held(), next, room); usual.taken != 0) {
            p.console.printDot();
            source.consume(usual.taken);
            ++line;
            ++records;
            p.writeOrStop(intermediateFile, [&] {
                room = p.files.endLineAt(fileNumber::intermediate, room + usual.length, runRoom);
            });
            continue;
        }
        p.console.printDot();
        LineRead read;
        p.readOrStop(sourceFile, [&] { read = readLineText(source, lineText); });
        if (p.state.endOfFile == 1) break;
        const long at = line;
        if (read.lineEnd) ++line;
        // A stray Enter, or a line end of two bytes written as two.
        if (read.how == LineText::blank) {
            p.state.dataLines.passOver(at);  // for messages about later records
            continue;
        }
        if (read.how != LineText::whole) stopAtDamagedLine(p, at, read.how, lineText);
        const RecordKind kind = recordKindOfLine(++records);
        const std::string_view fields = recordFields(p, at, kind, lineText, read.lineEnd);
        p.writeOrStop(intermediateFile, [&] {
            written.clear();
            appendJoinedLine(fields, table, written, kind);
            p.files.writeText(fileNumber::intermediate, written);
            p.files.endLine(fileNumber::intermediate);
        });
        room = p.files.lineRoom(fileNumber::intermediate, runRoom);
    }
    p.console.newLine();
    // Every line of the intermediate file goes to the host at the end of the
    // stage, so that a failed write shows here, naming that file. It is not
    // synced to the disk: stage 2 reads it back through this same descriptor.
    p.writeOrStop(intermediateFile, [&] { p.files.flush(fileNumber::intermediate); });
    // A data file rewritten while it was read gives no log of half of it.
    p.readOrStop(sourceFile, [&] { p.files.checkUnchanged(fileNumber::source); });
    p.step([&] { p.files.closeFile(fileNumber::source); });
}

}  // namespace veldris
