#include "edi/edi_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "records/band.h"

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

// The mode code of item 8: blank for an empty item 8, nothing when it is no
// mode word.
std::optional<std::string_view> modeCodeOf(std::string_view item8) {
    if (item8.empty()) return std::string_view();
    for (const ModeWord& m : modeWords)
        if (item8 == m.word) return std::string_view(&m.code, 1);
    return std::nullopt;
}

bool isDigits(std::string_view s, std::size_t count) {
    if (s.size() != count) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

using Word = std::uint64_t;
constexpr Word ones = 0x0101010101010101;
constexpr Word highBits = ones * 0x80;

Word wordOf(std::string_view eight) {
    Word w;
    std::memcpy(&w, eight.data(), sizeof w);
    return w;
}

// Whether the text is eight digits, such as a date, looked at all at once:
// a byte below "0" borrows or one above "9" carries into its high bit. (A
// borrow or carry out of one byte only follows a byte found already.)
bool isEightDigits(std::string_view s) {
    if (s.size() != sizeof(Word)) return false;
    const Word w = wordOf(s);
    return (((w - ones * '0') | (w + ones * (0x7F - '9'))) & highBits) == 0;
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

bool isUsual(std::string_view text) {
    for (const char c : text)
        if (unusualBytes[static_cast<unsigned char>(c)]) return false;
    return true;
}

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

bool isAscii(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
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

// The text in 7-bit ASCII from `out` on; `replaced` is set when a "?" was
// put in.
char* putEdiAscii(char* out, std::string_view text, bool& replaced) {
    if (isAscii(text)) return put(out, text);  // the usual text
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

// "00" to "99", for the digits of a number two at a time.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// The digits of a whole number, filled to `minDigits` with leading zeros
// (at most mostDigits). `out` has room for mostDigits bytes: the digits are
// made from the back, then moved there in one piece of that size.
constexpr std::size_t mostDigits = 20;
char* putDigits(char* out, std::uint64_t value, std::size_t minDigits) {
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

// A report or serial; an empty field for 0.
char* putWhole(char* out, float x, std::size_t minDigits) {
    if (x == 0) return out;
    return putDigits(out, static_cast<std::uint64_t>(static_cast<long long>(x)), minDigits);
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
char* putRecordLine(char* out, std::string_view date, const QsoRecord& q, bool modeWords) {
    bool replaced = false;  // the notices were given when the contact was taken
    out = put(out, date);
    *out++ = ';';
    out = put(out, q.time);
    *out++ = ';';
    out = putEdiAscii(out, q.call, replaced);
    *out++ = ';';
    if (modeWords) {
        if (const auto code = modeCodeOf(q.text8)) out = put(out, *code);
    }
    *out++ = ';';
    out = putWhole(out, q.reportSent, 0);
    *out++ = ';';
    out = putWhole(out, q.serialSent, 3);
    *out++ = ';';
    out = putWhole(out, q.reportReceived, 0);
    *out++ = ';';
    out = putWhole(out, q.serialReceived, 3);
    out = put(out, ";;");  // no received exchange
    out = putEdiAscii(out, q.locator, replaced);
    *out++ = ';';
    out = putDigits(out, static_cast<std::uint64_t>(pointsOf(q.km).value_or(0)), 1);
    return put(out, ";;;;");  // the flags are the evaluation's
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
    if (!isDigits(q.time, 4)) throw EdiStop{line, Text("die Uhrzeit hat nicht 4 Ziffern"_cp)};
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

    ++s.contacts;
    s.points += *points;
    // Most contacts fall on the day of the one before: then, as the first
    // date is no later than the last, neither moves.
    if (!sameEight(q.date, s.lastDate)) {
        if (s.firstDate.empty() || q.date < s.firstDate) s.firstDate = q.date;
        if (s.lastDate.empty() || q.date > s.lastDate) s.lastDate = q.date;
    }
    if (*points > s.bestPoints) {
        s.bestPoints = *points;
        toEdiAscii(q.call, s.bestCall);
        toEdiAscii(q.locator, s.bestLocator);
    }
    if (!modeCodeOf(q.text8)) s.modeWords = false;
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

void ediQsoRecordLine(const QsoRecord& q, bool modeWords, Text& line) {
    const std::string_view date = std::string_view(q.date).substr(2, 6);
    const std::size_t most = mostRecordLine(date, q);
    // The usual line is made on the stack and copied once.
    char usual[256];
    if (most <= sizeof usual) {
        line.assign(usual, putRecordLine(usual, date, q, modeWords));
        return;
    }
    line.resize(most);
    line.resize(static_cast<std::size_t>(putRecordLine(line.data(), date, q, modeWords) - line.data()));
}

}  // namespace veldris
