#include "edi/edi_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "records/band.h"
#include "text/numbers.h"
#include "text/word_bytes.h"

namespace veldris {

namespace {

// The format's mode codes of the words a logger writes in item 8.
struct ModeWord {
    std::string_view word;
    char code;
};
constexpr std::array<ModeWord, 7> modeWords = {{
    {"SSB", '1'}, {"CW", '2'}, {"AM", '5'}, {"FM", '6'}, {"RTTY", '7'}, {"SSTV", '8'}, {"ATV", '9'},
}};

// The bytes of a word of two to four bytes in one number, to be compared
// at once: its first two and its last two, which overlap in a shorter word
// (told apart by its size).
constexpr std::uint32_t keyOf(std::string_view word) {
    const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(word[i])}; };
    const std::size_t n = word.size();
    return byte(0) | byte(1) << 8 | byte(n - 2) << 16 | byte(n - 1) << 24;
}
constexpr std::size_t shortestModeWord = 2;
constexpr std::size_t longestModeWord = 4;

// What modeCodeOf gives for an empty item 8 (the code is left blank) and
// for one that is no mode word.
constexpr char blankCode = ' ';
constexpr char noModeWord = 0;

// The mode words by their keys: a multiply and a shift of the key give
// each word a slot of its own, so that one comparison tells a word. The
// factor is the first that keeps the words apart.
struct ModeSlot {
    std::uint32_t key = 0;
    std::size_t size = 0;  // 0: no word has the slot
    char code = noModeWord;
};
constexpr unsigned modeSlotBits = 4;
constexpr std::size_t modeSlotOf(std::uint32_t key, std::uint32_t factor) {
    return static_cast<std::uint32_t>(key * factor) >> (32 - modeSlotBits);
}
constexpr std::uint32_t modeSlotFactor = [] {
    for (std::uint32_t factor = 1;; factor += 2) {
        std::array<bool, 1u << modeSlotBits> taken{};
        bool apart = true;
        for (const ModeWord& m : modeWords) {
            const std::size_t slot = modeSlotOf(keyOf(m.word), factor);
            apart = apart && !taken[slot];
            taken[slot] = true;
        }
        if (apart) return factor;
    }
}();
constexpr std::array<ModeSlot, 1u << modeSlotBits> modeSlots = [] {
    std::array<ModeSlot, 1u << modeSlotBits> slots{};
    for (const ModeWord& m : modeWords)
        slots[modeSlotOf(keyOf(m.word), modeSlotFactor)] = {keyOf(m.word), m.word.size(), m.code};
    return slots;
}();

// The mode code of item 8, as a byte.
inline char modeCodeOf(std::string_view item8) {
    if (item8.size() - shortestModeWord > longestModeWord - shortestModeWord)
        return item8.empty() ? blankCode : noModeWord;
    const std::uint32_t key = keyOf(item8);
    const ModeSlot& slot = modeSlots[modeSlotOf(key, modeSlotFactor)];
    return slot.key == key && slot.size == item8.size() ? slot.code : noModeWord;
}

using Word = std::uint64_t;
constexpr Word ones = 0x0101010101010101;
constexpr Word highBits = ones * 0x80;

Word wordOf(std::string_view eight) {
    Word w;
    std::memcpy(&w, eight.data(), sizeof w);
    return w;
}

std::uint32_t quarterOf(const char* four) {
    std::uint32_t q;
    std::memcpy(&q, four, sizeof q);
    return q;
}

// Whether each byte of a word is a digit: a byte below "0" borrows or one
// above "9" carries into its high bit. (A borrow or carry out of one byte
// only follows a byte found already.)
constexpr bool wordOfDigits(Word w) { return (((w - ones * '0') | (w + ones * (0x7F - '9'))) & highBits) == 0; }

// Whether the text is eight digits, such as a date, looked at all at once.
bool isEightDigits(std::string_view s) { return s.size() == sizeof(Word) && wordOfDigits(wordOf(s)); }

// Whether the text is four digits, such as a time: the four in a word of
// digits.
bool isFourDigits(std::string_view s) {
    return s.size() == 4 && wordOfDigits(quarterOf(s.data()) | (ones * '0') << 32);
}

// Whether a test of each byte of a word holds for every byte of the text:
// it goes over the text in words, the last of them overlapping the one
// before, a short text's in two overlapping halves or, below four bytes,
// its first, middle and last byte among letters.
template <class WordTest>
inline bool eachWordHolds(std::string_view s, WordTest test) {
    const char* const p = s.data();
    const std::size_t n = s.size();
    if (n >= sizeof(Word)) {
        for (std::size_t at = 0; at + sizeof(Word) < n; at += sizeof(Word))
            if (!test(wordOf({p + at, sizeof(Word)}))) return false;
        return test(wordOf({p + n - sizeof(Word), sizeof(Word)}));
    }
    if (n >= 4) return test(quarterOf(p) | Word{quarterOf(p + n - 4)} << 32);
    if (n == 0) return true;
    const auto byte = [](char c) { return Word{static_cast<unsigned char>(c)}; };
    return test(((ones * 'A') << 24) | byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16);
}

// Whether two texts are the same eight bytes.
bool sameEight(std::string_view a, std::string_view b) {
    return a.size() == sizeof(Word) && b.size() == sizeof(Word) && wordOf(a) == wordOf(b);
}

constexpr bool isControl(unsigned char c) { return c < 32 || c == 127; }

// Why a text cannot stand in a field, or nothing when it can.
std::optional<Text> faultOfText(std::string_view text, std::string_view field) {
    for (const char c : text) {
        if (c == ';') return Text(field) + Text(" enthält ein Semikolon"_cp);
        if (isControl(static_cast<unsigned char>(c))) return Text(field) + Text(" enthält ein Steuerzeichen"_cp);
    }
    return std::nullopt;
}

// The bytes of a call or locator that want a closer look: those that
// cannot stand in a field, and those beyond ASCII.
constexpr std::array<bool, 256> unusualBytes = [] {
    std::array<bool, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = b == ';' || isControl(static_cast<unsigned char>(b)) || b >= 0x80;
    return table;
}();

// Whether no byte of a word is unusual: below the high bit, from the blank
// on a byte carries into it, from 127 on a byte plus 1 does, and a byte
// other than ";" differs from it in the bits below it. (With no high bit
// set, no byte carries into the next.)
constexpr bool wordUsual(Word w) {
    const Word fromBlank = w + ones * (0x80 - ' ');
    const Word house = w + ones * 0x01;
    const Word notSemicolon = (w ^ ones * ';') + ones * 0x7F;
    return (w & highBits) == 0 && (fromBlank & ~house & notSemicolon & highBits) == highBits;
}

// Each byte in each place of a word, among letters, as the table says.
static_assert([] {
    for (Word b = 0; b < 256; ++b)
        for (unsigned place = 0; place < 64; place += 8) {
            const Word w = ((ones * 'A') & ~(Word{0xFF} << place)) | b << place;
            if (wordUsual(w) == unusualBytes[b]) return false;
        }
    return true;
}());

bool isUsual(std::string_view text) { return eachWordHolds(text, wordUsual); }

void checkText(std::string_view text, std::string_view field, int line) {
    // The fault's text is made only for the rare text that has one.
    for (const char c : text)
        if (c == ';' || isControl(static_cast<unsigned char>(c))) throw EdiStop{line, *faultOfText(text, field)};
}

Text noticeOutsideAscii(std::string_view where) {
    return Text("Hinweis: "_cp) + Text(where) +
           Text(" enthält Zeichen außerhalb von ASCII, in der EDI-Datei als ?"_cp);
}

// "Zeile N, FIELD": where a notice about a contact's field points.
Text contactField(int line, std::string_view field) { return "Zeile " + std::to_string(line) + ", " + Text(field); }

inline bool isAscii(std::string_view text) {
    return eachWordHolds(text, [](Word w) { return (w & highBits) == 0; });
}

// Whether the text in 7-bit ASCII has a "?" put in.
bool asciiReplaces(std::string_view text) {
    if (isAscii(text)) return false;
    Text ascii;
    return toEdiAscii(text, ascii);
}

// The text in 7-bit ASCII, with a notice naming `where` when a "?" was put in.
Text asciiNoted(std::string_view text, std::string_view where, EdiNotices& notices) {
    Text ascii;
    if (toEdiAscii(text, ascii)) notices.push_back(noticeOutsideAscii(where));
    return ascii;
}

// The record line and the 7-bit texts are written into room made for the
// longest they can be, then cut to what they are.

// A text in 7-bit ASCII takes at most two bytes a byte.
constexpr std::size_t mostAscii(std::size_t size) { return 2 * size; }

char* put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// A text of a few bytes, such as a call, copied in pieces of fixed size
// that overlap rather than byte by byte; whether it is ASCII is told on
// the way, from the bytes copied.
inline char* putShort(char* out, std::string_view text, bool& ascii) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        const Word first = wordOf({p, 8}), last = wordOf({p + n - 8, 8});
        std::memcpy(out, &first, 8);
        std::memcpy(out + n - 8, &last, 8);
        ascii = ((first | last) & highBits) == 0;
    } else if (n >= 4 && n < 8) {
        const std::uint32_t first = quarterOf(p), last = quarterOf(p + n - 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + n - 4, &last, 4);
        ascii = ((first | last) & static_cast<std::uint32_t>(highBits)) == 0;
    } else if (n > 0 && n < 4) {
        out[0] = p[0];
        out[n / 2] = p[n / 2];
        out[n - 1] = p[n - 1];
        ascii = ((p[0] | p[n / 2] | p[n - 1]) & 0x80) == 0;
    } else {
        ascii = isAscii(text);
        return put(out, text);
    }
    return out + n;
}

// The text in 7-bit ASCII from `out` on; `replaced` is set when a "?" was
// put in.
char* putBeyondAscii(char* out, std::string_view text, bool& replaced) {
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
            case 0x84: out = put(out, "ae"); break;
            case 0x94: out = put(out, "oe"); break;
            case 0x81: out = put(out, "ue"); break;
            case 0x8E: out = put(out, "Ae"); break;
            case 0x99: out = put(out, "Oe"); break;
            case 0x9A: out = put(out, "Ue"); break;
            case 0xE1: out = put(out, "ss"); break;
            default:
                if (static_cast<unsigned char>(c) < 0x80) {
                    *out++ = c;
                } else {
                    *out++ = '?';
                    replaced = true;
                }
        }
    }
    return out;
}

// The usual text is ASCII: it is copied as it is. Another is written again
// over the copy.
inline char* putEdiAscii(char* out, std::string_view text, bool& replaced) {
    bool ascii;
    char* const end = putShort(out, text, ascii);
    return ascii ? end : putBeyondAscii(out, text, replaced);
}

// A report or serial: 0 is the value of an empty field, written empty.
constexpr float largestNumber = 1e9f;

// Below a billion, a float is whole when it survives the trip to a whole
// number and back.
bool isWholeNumber(float x) {
    return x >= 0 && x < largestNumber && x == static_cast<float>(static_cast<std::int32_t>(x));
}

[[noreturn]] void stopNotWhole(std::string_view field, int line) {
    throw EdiStop{line, Text(field) + Text(" ist keine ganze Zahl ab 0"_cp)};
}

void checkWhole(float x, std::string_view field, int line) {
    if (!isWholeNumber(x)) stopNotWhole(field, line);
}

// The points of a contact: its km, halves rounded up as in the club log's
// km column. Six digits at most, as the format's points field holds.
constexpr long long largestPoints = 999999;

std::optional<long long> pointsOf(float km) {
    if (!(km >= 0)) return std::nullopt;
    const double rounded = std::round(static_cast<double>(km));
    if (rounded > static_cast<double>(largestPoints)) return std::nullopt;
    return static_cast<long long>(rounded);
}

// The digits of a whole number, filled to `minDigits` with leading zeros
// (at most mostDigits). `out` has room for mostDigits bytes: the digits are
// made from the back, then moved there in one piece of that size.
constexpr std::size_t mostDigits = 20;
[[gnu::noinline]] char* putDigits(char* out, std::uint64_t value, std::size_t minDigits) {
    char digits[2 * mostDigits] = {};
    char* const end = digits + mostDigits;
    char* first = end;
    for (; value >= 100; value /= 100) {
        first -= 2;
        std::memcpy(first, &digitPairs[2 * (value % 100)], 2);
    }
    if (value >= 10) {
        first -= 2;
        std::memcpy(first, &digitPairs[2 * value], 2);
    } else {
        *--first = static_cast<char>('0' + value);
    }
    while (static_cast<std::size_t>(end - first) < minDigits) *--first = '0';
    std::memcpy(out, first, mostDigits);
    return out + (end - first);
}

// The numbers below a thousand, for the usual numbers (below a million)
// to be written with no loop over their digits: each as three digits with
// leading zeros, and as its digits from the first on with their count in
// the fourth byte. Both go out in a piece of four, of which the field's
// next byte takes the place of what is beyond the digits.
using Digits = std::array<char, 4>;
constexpr std::size_t smallLimit = 1000;
constexpr std::array<Digits, smallLimit> zeroFilledDigits = [] {
    std::array<Digits, smallLimit> table{};
    for (std::size_t n = 0; n < smallLimit; ++n)
        table[n] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                    static_cast<char>('0' + n % 10), 0};
    return table;
}();
constexpr std::array<Digits, smallLimit> plainDigits = [] {
    std::array<Digits, smallLimit> table{};
    for (std::size_t n = 0; n < smallLimit; ++n) {
        const std::size_t count = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        for (std::size_t i = 0; i < count; ++i) table[n][i] = zeroFilledDigits[n][3 - count + i];
        table[n][3] = static_cast<char>(count);
    }
    return table;
}();

// A report or serial below a thousand as the record line writes it, in
// the same form: none for 0, at least three digits for a serial.
constexpr auto fieldDigits = [](bool zeroFilled) {
    std::array<Digits, smallLimit> table{};
    for (std::size_t n = 1; n < smallLimit; ++n) {
        table[n] = zeroFilled ? zeroFilledDigits[n] : plainDigits[n];
        if (zeroFilled) table[n][3] = 3;
    }
    return table;
};
constexpr std::array<Digits, smallLimit> reportDigits = fieldDigits(false);
constexpr std::array<Digits, smallLimit> serialDigits = fieldDigits(true);

inline char* putZeroFilled(char* out, std::uint64_t below1000) {
    std::memcpy(out, zeroFilledDigits[below1000].data(), 4);
    return out + 3;
}

inline char* putPlain(char* out, std::uint64_t below1000) {
    const Digits& digits = plainDigits[below1000];
    std::memcpy(out, digits.data(), 4);
    return out + digits[3];
}

// putDigits for a number written with at least one digit or with at least
// three (`zeroFilled`).
inline char* putNumber(char* out, std::uint64_t value, bool zeroFilled) {
    if (value < smallLimit) return zeroFilled ? putZeroFilled(out, value) : putPlain(out, value);
    if (value >= smallLimit * smallLimit) return putDigits(out, value, zeroFilled ? 3 : 1);
    return putZeroFilled(putPlain(out, value / smallLimit), value % smallLimit);
}

// A report or serial; an empty field for 0.
inline char* putWhole(char* out, float x, bool zeroFilled) {
    if (x == 0) return out;
    return putNumber(out, static_cast<std::uint64_t>(static_cast<long long>(x)), zeroFilled);
}

// A report or serial already made a whole number, as putWhole writes it.
inline char* putField(char* out, std::uint32_t value, bool zeroFilled) {
    if (value >= smallLimit) return putNumber(out, value, zeroFilled);
    const Digits& digits = (zeroFilled ? serialDigits : reportDigits)[value];
    std::memcpy(out, digits.data(), 4);
    return out + digits[3];
}

Text fieldLine(std::string_view key, std::string_view value) {
    Text line(key);
    line += '=';
    line += value;
    return line;
}

// The longest that the record line of a contact can be: 14 semicolons, one
// mode code, five numbers.
std::size_t mostRecordLine(std::string_view date, const QsoRecord& q) {
    return date.size() + q.time.size() + mostAscii(q.call.size()) + mostAscii(q.locator.size()) + 14 + 1 +
           5 * mostDigits;
}

// The record line from `out` on; `date` is the part of the date that it shows.
[[gnu::noinline]] char* putRecordLine(char* out, std::string_view date, const QsoRecord& q, bool modeWords) {
    bool replaced = false;  // the notices were given when the contact was taken
    // The date and time of a contact taken are six and four digits.
    if (date.size() == 6 && q.time.size() == 4) {
        std::memcpy(out, date.data(), 6);
        out[6] = ';';
        std::memcpy(out + 7, q.time.data(), 4);
        out += 11;
    } else {
        out = put(out, date);
        *out++ = ';';
        out = put(out, q.time);
    }
    *out++ = ';';
    out = putEdiAscii(out, q.call, replaced);
    *out++ = ';';
    if (modeWords) {
        const char code = modeCodeOf(q.text8);
        if (code != blankCode && code != noModeWord) *out++ = code;
    }
    *out++ = ';';
    out = putWhole(out, q.reportSent, false);
    *out++ = ';';
    out = putWhole(out, q.serialSent, true);
    *out++ = ';';
    out = putWhole(out, q.reportReceived, false);
    *out++ = ';';
    out = putWhole(out, q.serialReceived, true);
    out = put(out, ";;");  // no received exchange
    out = putEdiAscii(out, q.locator, replaced);
    *out++ = ';';
    out = putNumber(out, static_cast<std::uint64_t>(pointsOf(q.km).value_or(0)), false);
    return put(out, ";;;;");  // the flags are the evaluation's
}

// A contact's date as the first or the last date; its km as the longest.
[[gnu::noinline]] void takeDate(EdiSummary& s, std::string_view date) {
    if (s.firstDate.empty() || date < s.firstDate) s.firstDate = date;
    if (s.lastDate.empty() || date > s.lastDate) s.lastDate = date;
}
[[gnu::noinline]] void takeBest(EdiSummary& s, std::string_view call, std::string_view locator, long long points) {
    s.bestPoints = points;
    toEdiAscii(call, s.bestCall);
    toEdiAscii(locator, s.bestLocator);
}

// What a contact that can be written adds to the header's figures: the
// items of it that they take, from a record or from the line as it lies
// (both name them alike). Taken from the contact where they are used, so
// that none is kept across the seldom calls.
template <class Contact>
inline void count(EdiSummary& s, const Contact& c, long long points) {
    ++s.contacts;
    s.points += points;
    // Most contacts fall on the day of the one before: then, as the first
    // date is no later than the last, neither moves.
    if (!sameEight(c.date, s.lastDate)) takeDate(s, c.date);
    if (points > s.bestPoints) takeBest(s, c.call, c.locator, points);
    if (s.modeWords && modeCodeOf(c.text8) == noModeWord) s.modeWords = false;
}

// The usual contact: a date of 8 digits, a time of 4, a call and a locator
// of at most 16 bytes that are ASCII and may stand in a field, whole
// numbers and km in range. It is looked at with a few tests on whole words
// and written from pieces of fixed size; any other goes the general way.

// A call or locator of at most 16 bytes as the 16 bytes from its start,
// and the bits of its own bytes among them (bit i for byte i). A string
// with room for 15 bytes or more holds 16 with its null: the bytes behind
// the text are copied along, and never looked at.
struct Piece16 {
    wordbytes::Bytes16 bytes;
    unsigned own;
};
constexpr std::size_t pieceSize = sizeof(wordbytes::Bytes16);

inline bool asPiece16(const Text& text, Piece16& piece) {
    if (text.size() > pieceSize || text.capacity() < pieceSize - 1) return false;
    piece.bytes = wordbytes::load16(text.data());
    piece.own = (1u << text.size()) - 1;
    return true;
}

// The bytes of a piece beyond ASCII as bits; and those that want a closer
// look, the unusualBytes: beyond ASCII, control characters and ";".
inline unsigned beyondAsciiBits(const Piece16& piece) {
    return wordbytes::markedBits(std::bit_cast<wordbytes::Compared16>(piece.bytes) < 0) & piece.own;
}
inline unsigned unusualBits(const Piece16& piece) {
    // Only the bytes from the blank to 126 are above the blank, as signed
    // bytes, once 1 is added to each.
    const auto next = std::bit_cast<wordbytes::Compared16>(piece.bytes + 1);
    return wordbytes::markedBits((next <= ' ') | (piece.bytes == ';')) & piece.own;
}

// The piece at `out`, its bytes stored in one go: the next field's bytes
// take the place of those behind the text.
inline char* putPiece(char* out, const Piece16& piece, std::size_t size) {
    std::memcpy(out, &piece.bytes, pieceSize);
    return out + size;
}

// Whether the four reports and serials are whole numbers from 0 to below a
// billion, as isWholeNumber tells of each, all four at once. A number out
// of that range is made 0 before its trip to a whole number and back,
// which would not be defined for it.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));
inline bool allWhole(const QsoRecord& q) {
    const Floats4 x = {q.reportSent, q.serialSent, q.reportReceived, q.serialReceived};
    const Ints4 inRange = (x >= 0.f) & (x < largestNumber);
    const Floats4 held = std::bit_cast<Floats4>(std::bit_cast<Ints4>(x) & inRange);
    const Ints4 whole = inRange & (held == __builtin_convertvector(__builtin_convertvector(held, Ints4), Floats4));
    return wordbytes::markedBits(std::bit_cast<wordbytes::Compared16>(whole)) == 0xFFFF;
}

// The four reports and serials of a contact taken, as whole numbers.
inline Ints4 wholeNumbers(const QsoRecord& q) {
    return __builtin_convertvector((Floats4{q.reportSent, q.serialSent, q.reportReceived, q.serialReceived}), Ints4);
}

// The points of a whole km in range, its own on every host; -1 for any
// other km, which the C library rounds.
inline long long wholeKmPoints(float km) {
    if (km >= 0 && km <= static_cast<float>(largestPoints)) {
        const auto whole = static_cast<std::int32_t>(km);
        if (static_cast<float>(whole) == km) return whole;
    }
    return -1;
}

// The date and time as 8 and 4 digits.
inline bool usualDateAndTime(const QsoRecord& q) {
    if (q.date.size() != sizeof(Word) || q.time.size() != 4) return false;
    return isEightDigits(q.date) && isFourDigits(q.time);
}

// The record line of a usual contact up to its reports: the date of 8
// digits without its century, the time of 4, the call as its piece, and the
// mode code where item 8 is a mode word everywhere.
inline char* putUsualFront(char* out, std::string_view date, std::string_view time, const Piece16& call,
                           std::size_t callSize, std::string_view text8, bool modeWords) {
    std::memcpy(out, date.data() + 2, 6);
    out[6] = ';';
    std::memcpy(out + 7, time.data(), 4);
    out[11] = ';';
    out = putPiece(out + 12, call, callSize);
    *out++ = ';';
    if (modeWords) {
        const char code = modeCodeOf(text8);
        *out = code;
        out += code != blankCode && code != noModeWord;
    }
    *out++ = ';';
    return out;
}

// The record line of a usual contact whose call and locator are the
// pieces given, ASCII both, and whose km are whole. A store goes at most
// 16 bytes beyond a piece's place and 20 beyond a number's: well within
// the room of mostRecordLine.
inline char* putUsualRecordLine(char* out, const QsoRecord& q, const Piece16& call, const Piece16& locator,
                                long long points, bool modeWords) {
    out = putUsualFront(out, q.date, q.time, call, q.call.size(), q.text8, modeWords);
    const Ints4 numbers = wholeNumbers(q);
    out = putField(out, static_cast<std::uint32_t>(numbers[0]), false);
    *out++ = ';';
    out = putField(out, static_cast<std::uint32_t>(numbers[1]), true);
    *out++ = ';';
    out = putField(out, static_cast<std::uint32_t>(numbers[2]), false);
    *out++ = ';';
    out = putField(out, static_cast<std::uint32_t>(numbers[3]), true);
    out = put(out, ";;");  // no received exchange
    out = putPiece(out, locator, q.locator.size());
    *out++ = ';';
    out = putNumber(out, static_cast<std::uint64_t>(points), false);
    std::memcpy(out, ";;;;", 4);  // the flags are the evaluation's
    return out + 4;
}

}  // namespace

Text ediStopMessage(const EdiStop& stop, std::string_view sourceFile) {
    return Text("Formatfehler: Datei "_cp) + Text(sourceFile) + ", Zeile " + std::to_string(stop.line) + ": " +
           stop.reason + "!";
}

std::optional<std::size_t> ediHeaderKeyIndex(std::string_view key) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < ediHeaderKeys.size(); ++i) {
        const std::string_view k = ediHeaderKeys[i];
        if (k.size() != key.size()) continue;
        bool same = true;
        for (std::size_t j = 0; j < k.size() && same; ++j) same = lower(k[j]) == lower(key[j]);
        if (same) return i;
    }
    return std::nullopt;
}

bool toEdiAscii(std::string_view text, Text& ascii) {
    ascii.resize(mostAscii(text.size()));
    bool replaced = false;
    ascii.resize(static_cast<std::size_t>(putEdiAscii(ascii.data(), text, replaced) - ascii.data()));
    return replaced;
}

void addEdiContact(EdiSummary& s, const QsoRecord& q, int line, EdiNotices& notices) {
    if (!isEightDigits(q.date)) throw EdiStop{line, Text("das Datum hat nicht 8 Ziffern"_cp)};
    if (!isFourDigits(q.time)) throw EdiStop{line, Text("die Uhrzeit hat nicht 4 Ziffern"_cp)};
    // The usual call and locator are ASCII that can stand in a field: no
    // closer look and no notice.
    const bool usualCall = isUsual(q.call);
    const bool usualLocator = isUsual(q.locator);
    if (!usualCall) checkText(q.call, "das Rufzeichen"_cp, line);
    if (!usualLocator) checkText(q.locator, "der Locator"_cp, line);
    checkWhole(q.reportSent, "der gegebene Rapport"_cp, line);
    checkWhole(q.serialSent, "die gegebene QSO-Nummer"_cp, line);
    checkWhole(q.reportReceived, "der erhaltene Rapport"_cp, line);
    checkWhole(q.serialReceived, "die erhaltene QSO-Nummer"_cp, line);
    const std::optional<long long> points = pointsOf(q.km);
    if (!points) throw EdiStop{line, Text("die km sind kleiner als 0 oder haben mehr als 6 Ziffern"_cp)};

    if (!usualCall && asciiReplaces(q.call))
        notices.push_back(noticeOutsideAscii(contactField(line, "Rufzeichen"_cp)));
    if (!usualLocator && asciiReplaces(q.locator))
        notices.push_back(noticeOutsideAscii(contactField(line, "Locator"_cp)));

    count(s, q, *points);
}

bool addUsualEdiContact(EdiSummary& s, const QsoRecord& q) {
    Piece16 call, locator;
    if (!usualDateAndTime(q) || !asPiece16(q.call, call) || !asPiece16(q.locator, locator)) return false;
    const long long points = wholeKmPoints(q.km);
    if ((unusualBits(call) | unusualBits(locator)) != 0 || !allWhole(q) || points < 0) return false;
    count(s, q, points);
    return true;
}

namespace {

// The unusualBits of a held call or locator, whose bytes are from 0x2D on:
// of those, ";", 127 and the bytes beyond ASCII.
inline unsigned heldUnusualBits(const Piece16& piece) {
#if defined(__SSE2__)
    // 127 and the bytes beyond it plus 1, held at 255, are the bytes from 128 on.
    const __m128i bytes = std::bit_cast<__m128i>(piece.bytes);
    const __m128i fromDel = _mm_adds_epu8(bytes, _mm_set1_epi8(1));
    const __m128i semicolons = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(fromDel, semicolons))) & piece.own;
#else
    const auto bytes = std::bit_cast<wordbytes::Compared16>(piece.bytes);
    return wordbytes::markedBits(bytes | (piece.bytes == ';') | (piece.bytes == 0x7F)) & piece.own;
#endif
}

// A call or locator held in the buffer as a piece, when it has at most 16
// bytes: those behind it may be loaded.
inline bool heldPiece(std::string_view item, Piece16& piece) {
    if (item.size() > pieceSize) return false;
    piece.bytes = wordbytes::load16(item.data());
    piece.own = (1u << item.size()) - 1;
    return true;
}

}  // namespace

bool addHeldEdiContact(EdiSummary& s, const HeldContact& c) {
    // The date and time are digits of their lengths; reports and serials of
    // up to eight digits are whole and below a billion; km of up to six lie
    // within the points field. No byte of a held call or locator is a
    // control character below 127.
    constexpr std::size_t mostKmDigits = 6;
    static_assert(largestPoints == 999999);
    Piece16 call, locator;
    if (!heldPiece(c.call, call) ||
        !heldPiece(c.locator, locator) || (heldUnusualBits(call) | heldUnusualBits(locator)) != 0 ||
        c.km.size() > mostKmDigits)
        return false;
    count(s, c, wordbytes::digitsValue(wordbytes::load(c.km.data()), c.km.size()));
    return true;
}

std::string_view ediBand(float scoringGroup) { return bandNameFor(scoringGroup); }

std::string_view ediSection(float scoringGroup) {
    const std::optional<int> group = scoringGroupNumber(scoringGroup);
    if (!group) return {};
    return isMultiOperatorGroup(*group) ? "MULTI" : "SINGLE";
}

std::vector<Text> ediHeaderLines(const EdiSummary& s, const LogHeader& header, float scoringGroup,
                                 const EdiHeaderValues& station, EdiNotices& notices) {
    EdiHeaderValues fromData;
    const auto set = [&](std::string_view key, Text value) { fromData[*ediHeaderKeyIndex(key)] = std::move(value); };
    // The data's values are texts of the head record (line 1) and of the
    // station record (line 2); the values made here are ASCII already.
    const auto dataText = [&](std::string_view key, const Text& value, int line) {
        if (station[*ediHeaderKeyIndex(key)]) return;
        checkText(value, key, line);
        set(key, value);
    };
    dataText("TName", header.headerNote, 1);
    dataText("PCall", header.ownCall, 2);
    dataText("PWWLo", header.ownLocator, 2);
    if (s.contacts > 0) set("TDate", s.firstDate + ";" + s.lastDate);
    set("PSect", Text(ediSection(scoringGroup)));
    set("PBand", Text(ediBand(scoringGroup)));
    set("CQSOs", std::to_string(s.contacts) + ";1");
    set("CQSOP", std::to_string(s.points));
    set("CToSc", std::to_string(s.points));
    if (s.contacts > 0) set("CODXC", s.bestCall + ";" + s.bestLocator + ";" + std::to_string(s.bestPoints));

    std::vector<Text> lines;
    lines.reserve(ediHeaderKeys.size() + 2);
    lines.emplace_back("[REG1TEST;1]");
    for (std::size_t i = 0; i < ediHeaderKeys.size(); ++i) {
        const std::optional<Text>& value = station[i] ? station[i] : fromData[i];
        lines.push_back(fieldLine(ediHeaderKeys[i], value ? asciiNoted(*value, ediHeaderKeys[i], notices) : Text()));
    }
    lines.push_back("[QSORecords;" + std::to_string(s.contacts) + "]");
    if (!s.modeWords)
        notices.push_back(
            Text("Hinweis: Feld 8 der Kontakte ist nicht überall leer oder eine Betriebsart (SSB, CW, AM, FM, "
                 "RTTY, SSTV, ATV): der Mode-Code bleibt leer"_cp));
    return lines;
}

// The line shows the date without its century.
std::size_t ediQsoRecordLineRoom(const QsoRecord& q) {
    return mostRecordLine(std::string_view(q.date).substr(2, 6), q);
}

char* putEdiQsoRecordLine(char* out, const QsoRecord& q, bool modeWords) {
    Piece16 call, locator;
    const long long points = wholeKmPoints(q.km);
    if (q.date.size() == sizeof(Word) && q.time.size() == 4 && asPiece16(q.call, call) &&
        asPiece16(q.locator, locator) && (beyondAsciiBits(call) | beyondAsciiBits(locator)) == 0 && points >= 0)
        return putUsualRecordLine(out, q, call, locator, points, modeWords);
    return putRecordLine(out, std::string_view(q.date).substr(2, 6), q, modeWords);
}

namespace {

// A report or serial of up to eight digits held, as the record holds it:
// the float of its digits, which rounds eight of them.
inline std::uint32_t heldNumber(std::string_view digits) {
    const auto value = static_cast<std::int32_t>(wordbytes::digitsValue(wordbytes::load(digits.data()), digits.size()));
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<float>(value)));
}

// The most digits whose value a float holds exactly, as they lie.
constexpr std::size_t mostExactDigits = 7;

// The count of digits held from the first that is not 0 on. Nearly always
// the first is not 0 (the byte behind no digits is the comma): then all
// are.
inline std::size_t ownDigits(std::string_view digits) {
    if (digits.data()[0] != '0') return digits.size();
    const unsigned zeros = wordbytes::markedBits(wordbytes::load16(digits.data()) == '0');
    return digits.size() - std::min<std::size_t>(static_cast<std::size_t>(std::countr_zero(~zeros)), digits.size());
}

// Up to seven digits held, `own` of them their own, as putNumber writes
// their value with at least `least` digits (at most three): copied as they
// lie where they have as many, in a piece of eight whose bytes behind them
// take the next field's place; fewer (a serial of one or two) go by their
// value.
[[gnu::always_inline]] inline char* putHeldDigits(char* out, std::string_view digits, std::size_t own,
                                                  std::size_t least) {
    const std::size_t n = digits.size();
    const std::size_t shown = std::max(own, least);
    if (shown > n) return putNumber(out, wordbytes::digitsValue(wordbytes::load(digits.data()), n), least > 1);
    std::memcpy(out, digits.data() + n - shown, sizeof(Word));
    return out + shown;
}

// A report or serial held, as putField writes the float of it: none for 0.
[[gnu::always_inline]] inline char* putHeldField(char* out, std::string_view digits, bool zeroFilled) {
    if (digits.size() > mostExactDigits) [[unlikely]]
        return putField(out, heldNumber(digits), zeroFilled);
    const std::size_t own = ownDigits(digits);
    if (own == 0) return out;
    return putHeldDigits(out, digits, own, zeroFilled ? 3 : 0);
}

// The room of the longest line held: a call and a locator of 16 bytes.
static_assert(ediHeldQsoRecordLineRoom >= 6 + 4 + mostAscii(pieceSize) + mostAscii(pieceSize) + 14 + 1 + 5 * mostDigits);

}  // namespace

char* putHeldEdiQsoRecordLine(char* out, const HeldContact& c, bool modeWords) {
    // The km held are digits, whole; six of them lie within the points field.
    // The call and the locator are looked at again: the line was read
    // anew, and the file may have changed since the survey.
    constexpr std::size_t mostKmDigits = 6;
    Piece16 call, locator;
    if (!heldPiece(c.call, call) || !heldPiece(c.locator, locator) ||
        (heldUnusualBits(call) | heldUnusualBits(locator)) != 0 || c.km.size() > mostKmDigits)
        return nullptr;
    // As putUsualRecordLine writes the record of these items.
    out = putUsualFront(out, c.date, c.time, call, c.call.size(), c.text8, modeWords);
    out = putHeldField(out, c.numbers[0], false);
    *out++ = ';';
    out = putHeldField(out, c.numbers[1], true);
    *out++ = ';';
    out = putHeldField(out, c.numbers[2], false);
    *out++ = ';';
    out = putHeldField(out, c.numbers[3], true);
    out = put(out, ";;");  // no received exchange
    out = putPiece(out, locator, c.locator.size());
    *out++ = ';';
    out = putHeldDigits(out, c.km, ownDigits(c.km), 1);
    std::memcpy(out, ";;;;", 4);  // the flags are the evaluation's
    return out + 4;
}

}  // namespace veldris
