#include "logwriter/log_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "text/numbers.h"
#include "text/strings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldris {

namespace {

constexpr std::string_view callField = "\\             \\";  // 15 wide
constexpr std::string_view pageField = "\\    \\";           // 6 wide
constexpr std::string_view totalField = "#######";
constexpr std::string_view pageLabel = "Seite     :";
constexpr std::size_t pageNoteGap = 19;  // blanks between the page field and the header note
constexpr std::uint32_t pageBeyondField = 100000;  // the first whose decimal form is wider than pageField
constexpr std::size_t callWidth = 15;
constexpr std::size_t exchangeWidth = 7;
constexpr std::size_t kmWidth = 5;
constexpr std::uint32_t kmBeyondField = 100000;  // the first with more digits than kmWidth
constexpr std::string_view gap3 = "   ";
constexpr std::string_view gap4 = "    ";
constexpr int formFeedCode = 12;

// The first and last n bytes of a text (all of it when shorter).
std::string_view firstBytes(std::string_view s, std::size_t n) { return s.substr(0, n); }
std::string_view lastBytes(std::string_view s, std::size_t n) { return s.substr(s.size() - std::min(n, s.size())); }

// The pieces of a line written through a pointer into room made first.
struct LineCursor {
    char* at;

    void put(std::string_view bytes) {
        // The usual pieces are a few bytes long: byte by byte beats a call.
        if (bytes.size() > 8) {
            at = std::copy(bytes.begin(), bytes.end(), at);
            return;
        }
        char* p = at;  // a local pointer: the bytes written cannot move it
        for (const char c : bytes) *p++ = c;
        at = p;
    }
    void put(char c) { *at++ = c; }
    void fill(std::size_t count, char c) { at = std::fill_n(at, count, c); }
};

// The most bytes that the date, the time and an exchange write.
constexpr std::size_t dateRoom = 10;
constexpr std::size_t timeRoom = 5;
constexpr std::size_t exchangeRoom = 2 * std::tuple_size_v<NumberText> + 3;

// The number's decimal form without its blanks: the sign blank in front
// is the only blank it can hold.
std::string_view digitsOf(float x, NumberText& buffer) {
    std::string_view digits = numberText(x, buffer);
    if (digits.front() == ' ') digits.remove_prefix(1);
    return digits;
}

void putDate(LineCursor& out, std::string_view date) {
    out.put(lastBytes(date, 2));
    out.put('.');
    if (date.size() >= 5) out.put(date.substr(4, 2));
    out.put('.');
    out.put(firstBytes(date, 4));
}

void putTime(LineCursor& out, std::string_view time) {
    out.put(firstBytes(time, 2));
    out.put(':');
    out.put(lastBytes(time, 2));
}

void putExchange(LineCursor& out, float report, float serial) {
    NumberText reportBuffer;
    NumberText serialBuffer;
    out.put(digitsOf(report, reportBuffer));
    const std::string_view serialDigits = digitsOf(serial, serialBuffer);
    if (serialDigits.size() < 3) out.fill(3 - serialDigits.size(), '0');
    out.put(serialDigits);
}

// `text` in a field of `width`: cut or filled with blanks.
void putField(LineCursor& out, std::size_t width, std::string_view text) {
    const std::string_view shown = firstBytes(text, width);
    out.put(shown);
    out.fill(width - shown.size(), ' ');
}

constexpr std::size_t usualDateSize = 8;
constexpr std::size_t usualTimeSize = 4;

// Where the pieces of a line with the usual date and time begin.
constexpr std::size_t callColumn = 21;
constexpr std::size_t sentColumn = 36;
constexpr std::size_t receivedColumn = 46;
constexpr std::size_t locatorColumn = 56;

// Such a line up to the locator, the date and time as placeholders: the
// pieces are written over it.
constexpr std::string_view usualFront = "dd.mm.yyyy   hh:mm                                      ";
static_assert(usualFront.size() == locatorColumn);
static_assert(usualQsoLineBytes == locatorColumn + gap4.size() + kmWidth);

// The numbers of a usual line are whole numbers below 10^6, written three
// digits at a time from a table. Each number below 1000 is there as three
// bytes filled with zeros, its digits alone (left-aligned, nothing behind)
// and three bytes right-aligned (filled with blanks), each kept as a word
// whose lowest byte comes first in the line, and its count of digits.
struct ThreeDigits {
    std::uint32_t zeros;
    std::uint32_t left;
    std::uint32_t right;
    std::uint32_t count;
};

constexpr std::array<ThreeDigits, 1000> threeDigits = [] {
    std::array<ThreeDigits, 1000> table{};
    for (std::uint32_t n = 0; n < 1000; ++n) {
        ThreeDigits& t = table[n];
        const std::uint32_t digits[3] = {'0' + n / 100, '0' + n / 10 % 10, '0' + n % 10};
        t.count = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        for (std::uint32_t i = 0; i < 3; ++i) {
            t.zeros |= digits[i] << (8 * i);
            if (i < t.count) t.left |= digits[3 - t.count + i] << (8 * i);
            t.right |= (i >= 3 - t.count ? digits[i] : ' ') << (8 * i);
        }
    }
    return table;
}();

constexpr std::uint32_t thousand = 1000;
constexpr std::uint32_t usualLimit = thousand * thousand;
constexpr std::uint64_t blanks = 0x2020202020202020;

// The serials of a contest stay below 10^4: each is there as the four
// bytes of the exchange that it writes, filled with zeros to three and a
// blank behind three, its lowest byte first in the line.
constexpr std::uint32_t shortSerialLimit = 10 * thousand;
constexpr std::array<std::uint32_t, shortSerialLimit> shortSerials = [] {
    std::array<std::uint32_t, shortSerialLimit> table{};
    for (std::uint32_t n = 0; n < shortSerialLimit; ++n) {
        const std::uint32_t digits[4] = {'0' + n / 1000, '0' + n / 100 % 10, '0' + n / 10 % 10, '0' + n % 10};
        table[n] = n < thousand ? digits[1] | digits[2] << 8 | digits[3] << 16 | ' ' << 24
                                : digits[0] | digits[1] << 8 | digits[2] << 16 | digits[3] << 24;
    }
    return table;
}();

// The first `count` bytes of `word` at `out`, its lowest byte first.
void putWordBytes(char* out, std::uint64_t word, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(out, &word, count);
    else
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char>(word >> (8 * i));
}

// The serial of a usual exchange as the first eight bytes it writes: its
// digits filled with zeros to three, blanks behind.
std::uint64_t serialBytes(std::uint32_t serial) {
    if (serial < shortSerialLimit) return shortSerials[serial] | blanks << 32;
    const ThreeDigits& high = threeDigits[serial / thousand];
    const std::uint32_t shift = 8 * high.count;
    return high.left | std::uint64_t{threeDigits[serial % thousand].zeros} << shift | blanks << (shift + 24);
}

// The exchange of a report below 1000 and a serial below usualLimit in its
// field at `field`, cut to the field: the report's digits, then the
// serial's. Each word is written over the bytes behind the one before, the
// last the gap behind the field; up to four bytes beyond it, the next
// field's, which is written after it.
void putUsualExchange(char* field, std::uint32_t report, std::uint32_t serial) {
    const ThreeDigits& shown = threeDigits[report];
    putWordBytes(field, shown.left, 4);
    putWordBytes(field + shown.count, serialBytes(serial), 8);
    putWordBytes(field + exchangeWidth, blanks, 4);
}

// An exchange in its field at `field`: the report's digits and the
// serial's, filled to three, cut to the field or filled with blanks. Out
// of the usual line's way, which then needs no room on the stack.
[[gnu::noinline]] void putExchangeAt(char* field, float report, float serial) {
    char whole[exchangeRoom];
    std::memcpy(whole, "        ", 8);
    LineCursor out{whole};
    putExchange(out, report, serial);
    std::memcpy(field, whole, exchangeWidth);
}

// x as a whole number below `limit` (10^7 at most) in `n`, true; false
// for any other. As plainWhole, the range is looked at on the bits first.
bool wholeBelow(float x, float limit, std::uint32_t& n) {
    if (std::bit_cast<std::uint32_t>(x) >= std::bit_cast<std::uint32_t>(limit)) return false;
    n = static_cast<std::uint32_t>(x);
    return static_cast<float>(n) == x;
}

// The same for the usual numbers, true; false for any other, which
// putExchangeAt writes. Inlined into the line, where its two uses keep
// their registers.
[[gnu::always_inline]] inline bool putUsualExchangeAt(char* field, float report, float serial) {
    std::uint32_t r;
    std::uint32_t s;
    if (!wholeBelow(report, float{thousand}, r) || !wholeBelow(serial, float{usualLimit}, s)) return false;
    putUsualExchange(field, r, s);
    return true;
}

// The four numbers of the two exchanges in `n` (report and serial sent,
// then received), true, when each is a whole number below its limit, as
// wholeBelow takes it: a report below 1000, a serial below usualLimit.
// All four at once where the host has a vector unit.
bool usualExchangeNumbers(const QsoRecord& qso, std::uint32_t (&n)[4]) {
#if defined(__SSE2__)
    const __m128 x = _mm_setr_ps(qso.reportSent, qso.serialSent, qso.reportReceived, qso.serialReceived);
    const auto limitBits = [](std::uint32_t limit) { return std::bit_cast<int>(static_cast<float>(limit)); };
    const __m128i limits = _mm_setr_epi32(limitBits(thousand), limitBits(usualLimit), limitBits(thousand),
                                          limitBits(usualLimit));
    const __m128i whole = _mm_cvttps_epi32(x);
    // The bits of a negative number (-0 too) are below the limit's when
    // compared with a sign: its sign bit keeps it out.
    const int exact = _mm_movemask_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(whole), x));
    const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(_mm_castps_si128(x), limits)));
    if ((exact & below & ~_mm_movemask_ps(x)) != 0xF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(n), whole);
    return true;
#else
    return wholeBelow(qso.reportSent, float{thousand}, n[0]) && wholeBelow(qso.serialSent, float{usualLimit}, n[1]) &&
           wholeBelow(qso.reportReceived, float{thousand}, n[2]) &&
           wholeBelow(qso.serialReceived, float{usualLimit}, n[3]);
#endif
}

// At most 16 bytes from `from` at `out`, in two copies of fixed size that
// may overlap: a call or a locator is too short to be worth a call.
void putShort(char* out, const char* from, std::size_t count) {
    if (count >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + count - 4, from + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = from[i];
    }
}

// The km field at `field`: a whole distance that fits it right-aligned,
// true; false for any other, which the general numeric field writes.
bool putUsualKm(char* field, float km) {
    std::uint32_t n;
    if (!wholeBelow(km, float{kmBeyondField}, n)) return false;
    static_assert(kmWidth == 5 && kmBeyondField == 100 * thousand);
    const std::uint64_t shown = n < thousand ? std::uint64_t{threeDigits[n].right} << 16 | 0x2020
                                             : std::uint64_t{threeDigits[n % thousand].zeros} << 16 |
                                                   threeDigits[n / thousand].right >> 8;
    putWordBytes(field, shown, kmWidth);
    return true;
}

}  // namespace

char* formatUsualQsoLineAt(const QsoRecord& qso, char* out) {
    const std::string_view date = qso.date;
    const std::string_view time = qso.time;
    if (date.size() != usualDateSize || time.size() != usualTimeSize) return nullptr;
    const std::string_view locator = qso.locator;
    std::memcpy(out, usualFront.data(), usualFront.size());
    std::memcpy(out, date.data() + 6, 2);
    std::memcpy(out + 3, date.data() + 4, 2);
    std::memcpy(out + 6, date.data(), 4);
    std::memcpy(out + 13, time.data(), 2);
    std::memcpy(out + 16, time.data() + 2, 2);
    static_assert(callWidth <= 16);
    putShort(out + callColumn, qso.call.data(), std::min(qso.call.size(), callWidth));
    if (std::uint32_t n[4]; usualExchangeNumbers(qso, n)) {
        putUsualExchange(out + sentColumn, n[0], n[1]);
        putUsualExchange(out + receivedColumn, n[2], n[3]);
    } else {
        if (!putUsualExchangeAt(out + sentColumn, qso.reportSent, qso.serialSent))
            putExchangeAt(out + sentColumn, qso.reportSent, qso.serialSent);
        if (!putUsualExchangeAt(out + receivedColumn, qso.reportReceived, qso.serialReceived))
            putExchangeAt(out + receivedColumn, qso.reportReceived, qso.serialReceived);
    }
    if (locator.size() <= 16)
        putShort(out + locatorColumn, locator.data(), locator.size());
    else
        std::memcpy(out + locatorColumn, locator.data(), locator.size());
    char* const km = out + locatorColumn + locator.size();
    std::memcpy(km, gap4.data(), gap4.size());
    if (!putUsualKm(km + gap4.size(), qso.km)) return nullptr;
    return km + gap4.size() + kmWidth;
}

PageHeader buildPageHeader(const LogHeader& h, const ConversionSettings& settings, float pageNumber) {
    PageHeader lines;
    lines[0] = Text("Rufzeichen: ") + formatTextField(callField, h.ownCall) + "         Locator: " + h.ownLocator +
               "   Wertungsgruppe: " + numberToText(settings.scoringGroup);
    lines[1] = Text(54, ' ') + "QRG: " + settings.bandText;
    lines[pageNumberRow] = pageNumberLine(h, pageNumber);
    lines[3] = Text(72, ' ');
    lines[4] = "           |  Zeit |              | RST u. QSO Nummer |         | Punkte";
    lines[5] = "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km ";
    lines[6] = Text(72, '-');
    return lines;
}

Text pageNumberLine(const LogHeader& h, float pageNumber) {
    return Text(pageLabel) + formatTextField(pageField, numberToText(pageNumber)) + Text(pageNoteGap, ' ') +
           h.headerNote;
}

void renumberPageLine(Text& line, const LogHeader& h, float pageNumber) {
    // The field is the same width for every page number: a whole one that
    // fits it, a blank and the digits, is written over the one before.
    const std::uint32_t n = plainWhole(pageNumber);
    const std::size_t size = pageLabel.size() + pageField.size() + pageNoteGap + h.headerNote.size();
    if (n >= pageBeyondField || line.size() != size) {
        line = pageNumberLine(h, pageNumber);
        return;
    }
    char* field = line.data() + pageLabel.size();
    std::memset(field, ' ', pageField.size());
    writeDigits(field + 1, digitCount(n), n);
}

void formatQsoLine(const QsoRecord& qso, Text& line) {
    line.resize(usualQsoLineRoom(qso));
    if (const char* end = formatUsualQsoLineAt(qso, line.data()))
        line.resize(static_cast<std::size_t>(end - line.data()));
    else
        detail::formatQsoLinePieceByPiece(qso, line);
}

namespace detail {

void formatQsoLinePieceByPiece(const QsoRecord& qso, Text& line) {
    // An exchange in its field: written whole, then cut or filled.
    const auto putExchangeField = [](LineCursor& out, float report, float serial) {
        char whole[exchangeRoom];
        LineCursor exchange{whole};
        putExchange(exchange, report, serial);
        putField(out, exchangeWidth, {whole, static_cast<std::size_t>(exchange.at - whole)});
    };
    // Everything up to the km field, which goes behind it.
    const std::size_t room = dateRoom + timeRoom + callWidth + 2 * exchangeWidth + 4 * gap3.size() + gap4.size() +
                             qso.locator.size();
    line.resize(room);
    LineCursor out{line.data()};
    putDate(out, qso.date);
    out.put(gap3);
    putTime(out, qso.time);
    out.put(gap3);
    putField(out, callWidth, qso.call);
    putExchangeField(out, qso.reportSent, qso.serialSent);
    out.put(gap3);
    putExchangeField(out, qso.reportReceived, qso.serialReceived);
    out.put(gap3);
    out.put(qso.locator);
    out.put(gap4);
    line.resize(static_cast<std::size_t>(out.at - line.data()));
    appendNumericField(line, kmWidth, qso.km);
}

}  // namespace detail

Text pageSeparatorLine(const ConversionSettings& settings) {
    return settings.formFeed ? formFeedLine() : Text(" ");
}

Text formFeedLine() { return charText(formFeedCode); }

Text totalLine(float totalKm) { return Text(56, ' ') + "gesamt: " + formatNumericField(totalField, totalKm) + " km"; }

Text marginText(int leftMargin) { return Text(static_cast<std::size_t>(leftMargin > 0 ? leftMargin : 0), ' '); }

}  // namespace veldris
