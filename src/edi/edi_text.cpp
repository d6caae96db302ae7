#include "edi/edi_text.h"

#include <algorithm>
#include <cmath>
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

bool isControl(unsigned char c) { return c < 32 || c == 127; }

// Why a text cannot stand in a field, or nothing when it can.
std::optional<Text> faultOfText(std::string_view text, std::string_view field) {
    for (const char c : text) {
        if (c == ';') return Text(field) + Text(" enthält ein Semikolon"_cp);
        if (isControl(static_cast<unsigned char>(c))) return Text(field) + Text(" enthält ein Steuerzeichen"_cp);
    }
    return std::nullopt;
}

void checkText(std::string_view text, std::string_view field, int line) {
    if (auto fault = faultOfText(text, field)) throw EdiStop{line, *fault};
}

Text noticeOutsideAscii(std::string_view where) {
    return Text("Hinweis: "_cp) + Text(where) +
           Text(" enthält Zeichen außerhalb von ASCII, in der EDI-Datei als ?"_cp);
}

// "Zeile N, FIELD": where a notice about a contact's field points.
Text contactField(int line, std::string_view field) { return "Zeile " + std::to_string(line) + ", " + Text(field); }

// The text in 7-bit ASCII, with a notice naming `where` when a "?" was put in.
Text asciiNoted(std::string_view text, std::string_view where, EdiNotices& notices) {
    Text ascii;
    if (toEdiAscii(text, ascii)) notices.push_back(noticeOutsideAscii(where));
    return ascii;
}

// The text in 7-bit ASCII appended to `out`; whether a "?" was put in.
bool appendEdiAscii(Text& out, std::string_view text) {
    // The usual text is ASCII already.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        out += text;
        return false;
    }
    bool replaced = false;
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
            case 0x84: out += "ae"; break;
            case 0x94: out += "oe"; break;
            case 0x81: out += "ue"; break;
            case 0x8E: out += "Ae"; break;
            case 0x99: out += "Oe"; break;
            case 0x9A: out += "Ue"; break;
            case 0xE1: out += "ss"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x80) {
                    out += c;
                } else {
                    out += '?';
                    replaced = true;
                }
        }
    }
    return replaced;
}

// A report or serial: 0 is the value of an empty field, written empty.
constexpr float largestNumber = 1e9f;

void checkWhole(float x, std::string_view field, int line) {
    if (!(x >= 0 && x < largestNumber && x == std::floor(x)))
        throw EdiStop{line, Text(field) + Text(" ist keine ganze Zahl ab 0"_cp)};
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

// The digits of a whole number of at least 0, filled to `minDigits` with
// leading zeros.
void appendDigits(Text& out, long long value, std::size_t minDigits) {
    char buffer[20];
    char* first = buffer + sizeof buffer;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto count = static_cast<std::size_t>(buffer + sizeof buffer - first);
    if (count < minDigits) out.append(minDigits - count, '0');
    out.append(first, count);
}

void appendWhole(Text& out, float x, std::size_t minDigits) {
    if (x == 0) return;
    appendDigits(out, static_cast<long long>(x), minDigits);
}

Text fieldLine(std::string_view key, std::string_view value) {
    Text line(key);
    line += '=';
    line += value;
    return line;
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
    ascii.clear();
    return appendEdiAscii(ascii, text);
}

void addEdiContact(EdiSummary& s, const QsoRecord& q, int line, EdiNotices& notices) {
    if (!isDigits(q.date, 8)) throw EdiStop{line, Text("das Datum hat nicht 8 Ziffern"_cp)};
    if (!isDigits(q.time, 4)) throw EdiStop{line, Text("die Uhrzeit hat nicht 4 Ziffern"_cp)};
    checkText(q.call, "das Rufzeichen"_cp, line);
    checkText(q.locator, "der Locator"_cp, line);
    checkWhole(q.reportSent, "der gegebene Rapport"_cp, line);
    checkWhole(q.serialSent, "die gegebene QSO-Nummer"_cp, line);
    checkWhole(q.reportReceived, "der erhaltene Rapport"_cp, line);
    checkWhole(q.serialReceived, "die erhaltene QSO-Nummer"_cp, line);
    const std::optional<long long> points = pointsOf(q.km);
    if (!points) throw EdiStop{line, Text("die km sind kleiner als 0 oder haben mehr als 6 Ziffern"_cp)};

    // The notices' texts are made only for the rare call or locator that needs one.
    Text call;
    Text locator;
    if (toEdiAscii(q.call, call)) notices.push_back(noticeOutsideAscii(contactField(line, "Rufzeichen"_cp)));
    if (toEdiAscii(q.locator, locator)) notices.push_back(noticeOutsideAscii(contactField(line, "Locator"_cp)));

    ++s.contacts;
    s.points += *points;
    if (s.firstDate.empty() || q.date < s.firstDate) s.firstDate = q.date;
    if (s.lastDate.empty() || q.date > s.lastDate) s.lastDate = q.date;
    if (*points > s.bestPoints) {
        s.bestPoints = *points;
        s.bestCall = std::move(call);
        s.bestLocator = std::move(locator);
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
    line.clear();
    line.append(q.date, 2, 6);
    line += ';';
    line += q.time;
    line += ';';
    appendEdiAscii(line, q.call);
    line += ';';
    if (modeWords) {
        if (const auto code = modeCodeOf(q.text8)) line += *code;
    }
    line += ';';
    appendWhole(line, q.reportSent, 0);
    line += ';';
    appendWhole(line, q.serialSent, 3);
    line += ';';
    appendWhole(line, q.reportReceived, 0);
    line += ';';
    appendWhole(line, q.serialReceived, 3);
    line += ";;";  // no received exchange
    appendEdiAscii(line, q.locator);
    line += ';';
    appendDigits(line, pointsOf(q.km).value_or(0), 1);
    line += ";;;;";  // the flags are the evaluation's
}

}  // namespace veldris
