// The item stream of an input file: commas and line ends both separate
// items, and the reader decides for each item whether it is a text or a
// number. When no item is left, a read raises error 62 and consumes nothing.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "text/cp437.h"
#include "text/strings.h"
#include "text/word_bytes.h"

namespace veldris {

// The longest text an item keeps (the longest text there is); the rest of
// a longer item is consumed and dropped.
inline constexpr std::size_t maxItemText = static_cast<std::size_t>(maxTextLength);
// The longest number item; the byte behind it begins the next item.
inline constexpr std::size_t maxNumberItem = 255;

// One text item: blanks before it skipped; plain up to a comma, CR, 0x1A or
// the end of the file, TAB and LF dropped; or quoted, up to the next double
// quote, taken unchanged. The first form puts it in place of what `text`
// held, reusing its buffer (at the end of the data `text` stays as it was).
void readTextItem(InputFile& file, Text& text);
Text readTextItem(InputFile& file);

// One number item: up to a comma, blank, CR, 0x1A, the end of the file or
// 255 bytes, TAB and LF dropped; or quoted, up to the next double quote, as
// the field splitter writes a field that holds a comma. Its value is
// textToNumber of its text.
float readNumberItem(InputFile& file);

// For the reads of a usual line where it lies in the buffer (UsualLine,
// HeldLine): every byte from this one on is plain item text; each byte
// below it is looked at on its own.
inline constexpr unsigned char firstTextByte = 0x2D;
// Digits moved to the bottom of the signed bytes (plus 0x80 - '0') keep
// their value in the low four bits and lie below this one: one comparison
// finds any other byte.
inline constexpr unsigned char digitsToBottom = 0x80 - '0';
inline constexpr signed char aboveDigits = -0x80 + 10;

// The bytes below firstTextByte of the sixteen from `p`, marked as
// markedBits marks them. The larger of such a byte and the last byte below
// is that last byte: one load of the sixteen bytes, where a look at the
// smaller of the two needs them twice.
[[gnu::always_inline]] inline unsigned lowBytes(const char* p) {
#if defined(__SSE2__)
    const __m128i last = _mm_set1_epi8(static_cast<char>(firstTextByte - 1));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, last), last)));
#else
    return wordbytes::markedBits(wordbytes::load16(p) < firstTextByte);
#endif
}

// The usual record line, as stage 1 writes it, read in one pass over the
// buffer: its items one after the other, each taken with its kind as soon
// as it is found, up to the CR LF behind the last. The line lies in the
// buffer whole, shorter than a number item (its CR below byte 255); each
// item is plain (blanks in front of it only, no double quote, TAB, LF, CR
// or 0x1A) or quoted, with its comma or the line end right behind the
// closing quote. Then each item is what readTextItem gives (readNumberItem:
// textToNumber of it). A read that answers false has met what no usual
// line holds; nothing is consumed before the read of the last item, so the
// line is then read item by item from its start, and those item reads give
// the items read so far the same values again.
class UsualLine {
public:
    // The most items read from one line: as many as the longest record has.
    static constexpr std::size_t maxItems = 21;
    // Room for a copy of a line near the buffer's end, as far as the reads
    // of one line may look (see `at_`).
    using Room = std::array<char, maxNumberItem + 17 * (maxItems + 1)>;

    UsualLine(InputFile& file, Room& room) : file_(file) {
        const std::string_view chunk = file.buffered();
        line_ = chunk.size() >= room.size() ? chunk.data() : padded(chunk, room);
        at_ = line_;
    }
    UsualLine(const UsualLine&) = delete;
    UsualLine& operator=(const UsualLine&) = delete;

    // The next item and the comma behind it, or with `last` the CR LF
    // behind it, which ends the line: then the line is consumed. Always
    // inlined: the caller's kinds and `last` are known where it reads, and
    // a call would cost as much as the usual item's read.
    [[gnu::always_inline]] bool text(Text& into, bool last = false) {
        // Up to 15 bytes of plain text, each from 0x2D on, and the first
        // byte below that their separator: the item of nearly every line.
        // The 16th byte counts as such a byte, and being none of the
        // separators it sends a longer item the other way.
        const auto n = static_cast<unsigned>(std::countr_zero(lowBytes(at_) | 1u << 15));
        if (separatorAt(at_ + n, last)) [[likely]] {
            assignShort(into, at_, n);
            return pass(at_ + n, last);
        }
        // A blank alone, how stage 1 writes an empty field: looked for
        // behind the plain text, which a call or a mode always is.
        if (!last && at_[0] == ' ' && at_[1] == ',') {
            into.clear();
            at_ += 2;
            return true;
        }
        return taken(otherText(line_, at_, last, into), last);
    }

    // The next text, or the next two, of the given lengths, as the items of
    // a record's layout nearly always are (a date and a time, a locator, a
    // one-byte flag), each in place of a text as long and a comma behind
    // it: taken with one look at their bytes and copied by lengths known
    // here. Any others as text() reads them.
    template <std::size_t Length>
    [[gnu::always_inline]] bool text(Text& into) {
        static_assert(Length >= 1 && Length < 16, "the item and its comma lie in sixteen bytes");
        if constexpr (Length == 1) {
            if (static_cast<unsigned char>(at_[0]) >= firstTextByte && at_[1] == ',' && into.size() == 1) [[likely]] {
                into[0] = at_[0];
                at_ += 2;
                return true;
            }
        } else {
            const unsigned low = lowBytes(at_);
            if ((low & ((2u << Length) - 1)) == 1u << Length && at_[Length] == ',' &&
                into.size() == Length) [[likely]] {
                std::memcpy(into.data(), at_, Length);
                at_ += Length + 1;
                return true;
            }
        }
        return text(into);
    }
    template <std::size_t FirstLength, std::size_t SecondLength>
    [[gnu::always_inline]] bool texts(Text& first, Text& second) {
        constexpr std::size_t secondEnd = FirstLength + 1 + SecondLength;
        static_assert(secondEnd < 16, "both items and their commas lie in sixteen bytes");
        constexpr unsigned separators = 1u << FirstLength | 1u << secondEnd;
        const unsigned low = lowBytes(at_);
        if ((low & ((2u << secondEnd) - 1)) == separators && at_[FirstLength] == ',' && at_[secondEnd] == ',' &&
            first.size() == FirstLength && second.size() == SecondLength) [[likely]] {
            std::memcpy(first.data(), at_, FirstLength);
            std::memcpy(second.data(), at_ + FirstLength + 1, SecondLength);
            at_ += secondEnd + 1;
            return true;
        }
        return text(first) && text(second);
    }

    // The last items of the line, each an empty field as stage 1 writes
    // it, as the remark fields nearly always are: a blank alone before each
    // comma and nothing before the CR LF, taken with one look at their
    // bytes; then the line is consumed. Any others as text() reads them.
    template <typename... Texts>
    [[gnu::always_inline]] bool emptyTexts(Texts&... into) {
        constexpr std::size_t count = sizeof...(Texts);
        static_assert(count >= 1 && 2 * count <= 8, "the items and their line end lie in eight bytes");
        constexpr std::size_t crAt = 2 * count - 2;
        if ((wordbytes::load(at_) & emptyMask<count>) == emptyItems<count> &&
            at_ + crAt < line_ + lineLimit) [[likely]] {
            // Empty as a rule already: their lengths looked at together.
            if ((into.size() | ...) != 0) (into.clear(), ...);
            return pass(at_ + crAt, true);
        }
        std::size_t left = count;
        return (text(into, --left == 0) && ...);
    }

    // The next number as one digit alone and the comma behind it, as a
    // flag of a record's layout nearly always is; any other as number()
    // reads it.
    [[gnu::always_inline]] bool digit(float& into) {
        if (const unsigned value = digitAt(0); value < 10 && at_[1] == ',') [[likely]] {
            into = static_cast<float>(static_cast<std::int32_t>(value));
            at_ += 2;
            return true;
        }
        return number(into);
    }
    // The same for a report: two digits, or three with a tone's, each
    // looked at on its own.
    [[gnu::always_inline]] bool report(float& into) {
        const unsigned first = digitAt(0);
        const unsigned second = digitAt(1);
        if (first < 10 && second < 10) [[likely]] {
            const unsigned two = first * 10 + second;
            if (at_[2] == ',') [[likely]] {
                into = static_cast<float>(static_cast<std::int32_t>(two));
                at_ += 3;
                return true;
            }
            if (const unsigned third = digitAt(2); third < 10 && at_[3] == ',') {
                into = static_cast<float>(static_cast<std::int32_t>(two * 10 + third));
                at_ += 4;
                return true;
            }
        }
        return number(into);
    }

    [[gnu::always_inline]] bool number(float& into, bool last = false) {
        // Up to four digits alone, the item of nearly every line: found and
        // joined in one word of the next bytes.
        const std::uint64_t next = wordbytes::load(at_);
        if (const unsigned n = wordbytes::leadingDigits4(next); separatorAt(at_ + n, last)) [[likely]] {
            into = static_cast<float>(static_cast<std::int32_t>(wordbytes::digitsValue(next, n)));
            return pass(at_ + n, last);
        }
        return longNumber(into, last);
    }
    // The same for a number that counts the contacts, which has five digits
    // and more in a long log: up to eight digits found in one word.
    [[gnu::always_inline]] bool serial(float& into) {
        const std::uint64_t next = wordbytes::load(at_);
        if (const unsigned n = wordbytes::leadingDigits8(next); at_[n] == ',') [[likely]] {
            into = static_cast<float>(static_cast<std::int32_t>(wordbytes::digitsValue(next, n)));
            at_ += n + 1;
            return true;
        }
        return longNumber(into, false);
    }

private:
    // Up to eight digits alone, their value taken eight at a time; a float
    // holds seven exactly and rounds eight as textToNumber does. Any other
    // number as a usual line holds it.
    [[gnu::always_inline]] bool longNumber(float& into, bool last) {
        const auto moved = std::bit_cast<wordbytes::Compared16>(wordbytes::load16(at_) + digitsToBottom);
        const auto n = static_cast<unsigned>(std::countr_zero(~wordbytes::markedBits(moved < aboveDigits) | 1u << 8));
        if (!separatorAt(at_ + n, last)) return taken(otherNumber(line_, at_, last, into), last);
        // No digit at all: an empty item, whose value is 0. Eight digits
        // stay below 2^31, where the conversion of a signed value is one
        // instruction.
        into = static_cast<float>(static_cast<std::int32_t>(wordbytes::digitsValue(wordbytes::firstWord(moved), n)));
        return pass(at_ + n, last);
    }
    // The value of the byte `i` places on as a digit: below 10 only for one.
    [[gnu::always_inline]] unsigned digitAt(std::size_t i) const {
        return static_cast<unsigned>(static_cast<unsigned char>(at_[i])) - unsigned{'0'};
    }

    // A usual line's CR lies below this byte.
    static constexpr std::size_t lineLimit = maxNumberItem;

    // The bytes of `count` empty fields at the line's end (" , ,\r\n" for
    // three) as a word, and the mask of their bytes in it.
    template <std::size_t count>
    static constexpr std::uint64_t emptyItems = [] {
        std::array<char, 8> bytes{};
        for (std::size_t i = 0; i + 1 < count; ++i) {
            bytes[2 * i] = ' ';
            bytes[2 * i + 1] = ',';
        }
        bytes[2 * count - 2] = '\r';
        bytes[2 * count - 1] = '\n';
        return std::bit_cast<std::uint64_t>(bytes);
    }();
    template <std::size_t count>
    static constexpr std::uint64_t emptyMask = [] {
        std::array<unsigned char, 8> bytes{};
        for (std::size_t i = 0; i < 2 * count; ++i) bytes[i] = 0xFF;
        return std::bit_cast<std::uint64_t>(bytes);
    }();

    // The line near the end of the buffer: its bytes copied into `room`,
    // then 0x1A, which no usual line holds outside quotes.
    static const char* padded(std::string_view chunk, Room& room);

    // Any other item at `at`: a short quoted one, or one read by every
    // rule of a usual line, each starting below the limit; as anyText and
    // anyNumber. Out of line, as the usual item's read is copied into the
    // reader once for every item.
    [[gnu::noinline]] static std::size_t otherText(const char* line, const char* at, bool last, Text& into);
    [[gnu::noinline]] static std::size_t otherNumber(const char* line, const char* at, bool last, float& into);

    // Whether the item's separator is at `p`: a comma, or with `last` a CR
    // LF below the limit.
    [[gnu::always_inline]] bool separatorAt(const char* p, bool last) const { return separatorAt(line_, p, last); }
    [[gnu::always_inline]] static bool separatorAt(const char* line, const char* p, bool last) {
        if (!last) return *p == ',';
        return p < line + lineLimit && std::memcmp(p, "\r\n", 2) == 0;
    }
    // Behind the separator at `p`: the next item, or with `last` the line
    // consumed.
    [[gnu::always_inline]] bool pass(const char* p, bool last) {
        if (last)
            file_.consume(static_cast<std::size_t>(p + 2 - line_));
        else
            at_ = p + 1;
        return true;
    }
    // The same where a read found the item ending before `behind` (a place
    // in the line), or no item a usual line holds (0).
    bool taken(std::size_t behind, bool last) {
        if (behind == 0) return false;
        if (last)
            file_.consume(behind);
        else
            at_ = line_ + behind;
        return true;
    }

    // `n` bytes (at most 15) from `s` in place of what `text` held: written
    // over it in words where it is as long or longer, as it mostly is from
    // one contact to the next; its length set only where that changes.
    [[gnu::always_inline]] static void assignShort(Text& text, const char* s, std::size_t n) {
        if (n != text.size()) {
            if (n > text.size()) {
                grow(text, s, n);
                return;
            }
            text.erase(n);
        }
        char* const d = text.data();
        if (n >= 8) {
            wordbytes::store(d, wordbytes::load(s));
            wordbytes::store(d + n - 8, wordbytes::load(s + n - 8));
        } else if (n >= 4) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else if (n >= 2) {
            std::memcpy(d, s, 2);
            std::memcpy(d + n - 2, s + n - 2, 2);
        } else if (n == 1) {
            d[0] = s[0];
        }
    }
    // text.assign(s, n) where that makes it longer, kept out of the reads;
    // the 15 bytes from `s` may be read.
    static void grow(Text& text, const char* s, std::size_t n);

    // The item at `at` by every rule of a usual line (blanks in front,
    // quoted, longer, with text bytes below 0x2D): the place behind its
    // separator, or 0 for an item no usual line holds. The item's text, or
    // with anyText and anyNumber its value, is put in the last argument.
    static std::size_t anyItem(const char* line, std::size_t at, bool last, std::string_view& item);
    static std::size_t anyText(const char* line, std::size_t at, bool last, Text& into);
    static std::size_t anyNumber(const char* line, std::size_t at, bool last, float& into);

    InputFile& file_;
    const char* line_;
    // Where the next item starts. An item taken at once passes over at most
    // 16 bytes, without a look at the limit; any other starts below the
    // limit and ends no more than 17 bytes behind it. A read looks at most
    // 17 bytes ahead, so no read of maxItems items goes past the room.
    const char* at_;
};

// A usual record line looked at where it lies in the buffer, before any
// read, for a reader that needs only a few of its items: item by item from
// its start, each found only where UsualLine reads the same item (a number
// as textToNumber of its bytes), and the rest of the line checked to be
// what UsualLine reads as the items left, up to the CR LF behind the last.
// A read that answers false has met any other line, which then goes to
// the item reads, and no read is made behind it. The items given are views
// of the buffer; the 16 bytes from an item's start may be loaded.
class HeldLine {
public:
    // The bytes that must be held from the line's start on: as far as the
    // reads of a line look.
    static constexpr std::size_t heldBytes = 256;

    // The line at the start of `held`, of which heldBytes are held at least.
    // Its bytes are looked at 64 at a time, as masks of the commas, of the
    // bytes below 0x2D and of the digits: each item is then found by the
    // next comma of the mask and checked by the bits up to it, and no item
    // waits for the look at the one before.
    explicit HeldLine(std::string_view held) : line_(held.data()) { map(0); }

    // The next item, plain up to 15 bytes from 0x2D on, or a blank alone (an
    // empty item), and the comma behind it.
    [[gnu::always_inline]] bool text(std::string_view& item) {
        const std::size_t from = itemStart();
        const std::size_t end = nextComma();
        if (end >= mapped) return false;
        // No byte below 0x2D before the comma.
        if (const std::size_t n = end - from; n <= 15 && firstLowFrom(from) == n) [[likely]] {
            item = {window_ + from, n};
            return true;
        }
        if (end == from + 1 && window_[from] == ' ') {
            item = {window_ + from, 0};
            return true;
        }
        return false;
    }
    // The next two items as digits alone of the given lengths, such as a
    // date and a time, each with its comma behind it.
    template <std::size_t FirstLength, std::size_t SecondLength>
    [[gnu::always_inline]] bool digitTexts(std::string_view& first, std::string_view& second) {
        const std::size_t from = itemStart();
        const std::size_t firstEnd = nextComma();
        const std::size_t secondEnd = nextComma();
        if (secondEnd >= mapped || firstEnd != from + FirstLength || secondEnd != firstEnd + 1 + SecondLength ||
            digitsFrom(from) != FirstLength || digitsFrom(firstEnd + 1) != SecondLength)
            return false;
        first = {window_ + from, FirstLength};
        second = {window_ + firstEnd + 1, SecondLength};
        return true;
    }
    // The next item of up to eight digits (the most that a number of digits
    // alone keeps exactly or rounds as textToNumber does), and the comma
    // behind it.
    [[gnu::always_inline]] bool digits(std::string_view& item) {
        const std::size_t from = itemStart();
        const std::size_t end = nextComma();
        const std::size_t n = end - from;
        if (end >= mapped || n > 8 || digitsFrom(from) != n) return false;
        item = {window_ + from, n};
        return true;
    }
    // The `Items` items left (at least three), up to the CR LF behind the
    // last within 64 bytes: each plain, a blank alone or quoted (blanks and
    // bytes from 0x2D on between the quotes, a separator on each side); then
    // the size of the whole line with its CR LF, or 0 for any other rest.
    // Looked for first in the form of nearly every contact's: two items of
    // one byte from 0x2D on (a flag and a letter), then empty fields as
    // stage 1 writes them, a blank alone before each comma and nothing
    // before the CR LF; all in sixteen bytes, with one look at them.
    template <std::size_t Items>
    [[gnu::always_inline]] std::size_t rest() const {
        static_assert(Items >= 3 && 2 * Items <= 16, "the usual items left lie in sixteen bytes");
        constexpr unsigned own = (1u << 2 * Items) - 1;
        const char* const at = window_ + at_;
        const wordbytes::Bytes16 v = wordbytes::load16(at);
        const unsigned same = wordbytes::markedBits(v == wordbytes::load16(usualRest<Items>.data())) | oneByteItems;
        if ((same & own) == own && (lowBytes(at) & oneByteItems) == 0) [[likely]]
            return static_cast<std::size_t>(at - line_) + 2 * Items;
        return restFrom(line_, at, Items);
    }
    // The same by the look at every form alone, for any count of items.
    std::size_t anyRest(std::size_t items) const { return restFrom(line_, window_ + at_, items); }

    // The size of the whole line with its CR LF, for a line whose items
    // left rest() has taken before: up to the first CR within 64 bytes, or
    // 0 where there is none, or no LF behind it.
    [[gnu::always_inline]] std::size_t lineEnd() const {
        const char* const at = window_ + at_;
        for (std::size_t b = 0; b < 64; b += 16) {
            if (const unsigned crs = wordbytes::markedBits(wordbytes::load16(at + b) == '\r')) {
                const std::size_t end = b + static_cast<std::size_t>(std::countr_zero(crs));
                return end < 63 && at[end + 1] == '\n' ? static_cast<std::size_t>(at - line_) + end + 2 : 0;
            }
        }
        return 0;
    }

private:
    // rest() of the line at `line` from `at` on: out of line, with the
    // places passed on their own, so that the reads before keep theirs in
    // registers.
    static std::size_t restFrom(const char* line, const char* at, std::size_t items);

    // The bytes of the usual items left, and the places of the two items of
    // one byte among them (which the bytes there do not say).
    static constexpr unsigned oneByteItems = 0b101;
    template <std::size_t Items>
    static constexpr std::array<char, 16> usualRest = [] {
        std::array<char, 16> bytes{};
        for (std::size_t i = 1; i + 2 < 2 * Items; i += 2) bytes[i] = ',';
        for (std::size_t i = 4; i + 2 < 2 * Items; i += 2) bytes[i] = ' ';
        bytes[2 * Items - 2] = '\r';
        bytes[2 * Items - 1] = '\n';
        return bytes;
    }();

    // The bytes looked at as masks at a time, from window_ on: bit i for
    // byte i there. An item starts within them, or they are looked at anew
    // from its start; 16 bytes from there hold it and its comma.
    static constexpr std::size_t mapped = 64;
    [[gnu::always_inline]] std::size_t itemStart() {
        if (commas_ == 0) [[unlikely]]
            map(static_cast<std::size_t>(window_ - line_) + at_);
        return at_;
    }
    // The masks of the bytes from `from` on, where the buffer holds them
    // (else none, which no item check passes).
    void map(std::size_t from) {
        window_ = line_ + from;
        at_ = 0;
        commas_ = low_ = digits_ = 0;
        if (from + mapped > heldBytes) return;
        for (std::size_t b = 0; b < mapped; b += 16) {
            const wordbytes::Bytes16 v = wordbytes::load16(window_ + b);
            const auto moved = std::bit_cast<wordbytes::Compared16>(v + digitsToBottom);
            commas_ |= std::uint64_t{wordbytes::markedBits(v == ',')} << b;
            low_ |= std::uint64_t{lowBytes(window_ + b)} << b;
            digits_ |= std::uint64_t{wordbytes::markedBits(moved < aboveDigits)} << b;
        }
    }
    // The place of the next comma among the bytes looked at, which it
    // passes; 64 where none is left, which no item check passes.
    [[gnu::always_inline]] std::size_t nextComma() {
        const auto end = static_cast<std::size_t>(std::countr_zero(commas_));
        commas_ &= commas_ - 1;
        at_ = end + 1;
        return end;
    }
    // How many bytes from `from` (below 64) are from 0x2D on, and how many
    // are digits, before any other.
    [[gnu::always_inline]] std::size_t firstLowFrom(std::size_t from) const {
        return static_cast<std::size_t>(std::countr_zero(low_ >> from));
    }
    [[gnu::always_inline]] std::size_t digitsFrom(std::size_t from) const {
        return static_cast<std::size_t>(std::countr_zero(~digits_ >> from));
    }

    const char* line_;
    // The bytes looked at: from window_ on, the commas not yet passed, the
    // bytes below 0x2D and the digits.
    const char* window_ = nullptr;
    std::uint64_t commas_ = 0;
    std::uint64_t low_ = 0;
    std::uint64_t digits_ = 0;
    // Where the next item starts, from window_ on.
    std::size_t at_ = 0;
};

// One line text of a contest data file, where only ";" separates fields and
// a comma is text: blanks before it skipped; plain up to a line end (CR LF,
// a lone CR or a lone LF), a 0x1A or the end of the file, TAB dropped; or
// quoted, up to the next double quote, taken unchanged. Raises 62 as a text
// item does. The first form reuses `text` as readTextItem does and tells
// what it read: a line of blanks and TABs only (blank), or a line text
// whose fields cannot be trusted, as it was found:
// - tooLong: longer than the longest text, its end is not kept;
// - unclosedQuote: the closing quote never comes, it took the rest of the file;
// - lineEndInQuote: the quoted text holds a line end, lines ran together;
// - textAfterQuote: the closing quote is followed by more than blanks and
//   TABs before the line end;
// - endByteInside: a 0x1A behind the start of the line (one where the line
//   starts, after blanks and TABs only, ends the data).
// Whether a line end was consumed is told too: one is missing at the end
// of the file, and after a damaged line, where the reading stops.
enum class LineText { whole, blank, tooLong, unclosedQuote, lineEndInQuote, textAfterQuote, endByteInside };
struct LineRead {
    LineText how = LineText::whole;
    bool lineEnd = false;
};
LineRead readLineText(InputFile& file, Text& text);
Text readLineText(InputFile& file);

}  // namespace veldris
