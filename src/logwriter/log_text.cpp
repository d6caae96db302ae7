#include "logwriter/log_text.h"

#include <algorithm>

#include "text/numbers.h"
#include "text/strings.h"

namespace veldris {

namespace {

constexpr std::string_view callField = "\\             \\";  // 15 wide
constexpr std::string_view pageField = "\\    \\";           // 6 wide
constexpr std::string_view totalField = "#######";
constexpr std::size_t callWidth = 15;
constexpr std::size_t exchangeWidth = 7;
constexpr std::size_t kmWidth = 5;
constexpr std::string_view gap3 = "   ";
constexpr std::string_view gap4 = "    ";
constexpr int formFeedCode = 12;

// The first and last n bytes of a text (all of it when shorter).
std::string_view firstBytes(std::string_view s, std::size_t n) { return s.substr(0, n); }
std::string_view lastBytes(std::string_view s, std::size_t n) { return s.substr(s.size() - std::min(n, s.size())); }

// `text` in a text field of `width`: cut or filled with blanks.
void appendTextField(Text& out, std::size_t width, std::string_view text) {
    const std::size_t start = out.size();
    out += firstBytes(text, width);
    out.resize(start + width, ' ');
}

// The number's decimal form without its blanks: the sign blank in front
// is the only blank it can hold.
void appendDigits(Text& out, float x) {
    const std::size_t start = out.size();
    appendNumberText(out, x);
    if (out[start] == ' ') out.erase(start, 1);
}

void appendDate(Text& out, std::string_view date) {
    out += lastBytes(date, 2);
    out += '.';
    if (date.size() >= 5) out += date.substr(4, 2);
    out += '.';
    out += firstBytes(date, 4);
}

void appendTime(Text& out, std::string_view time) {
    out += firstBytes(time, 2);
    out += ':';
    out += lastBytes(time, 2);
}

void appendExchange(Text& out, float report, float serial) {
    appendDigits(out, report);
    const std::size_t start = out.size();
    appendDigits(out, serial);
    const std::size_t length = out.size() - start;
    if (length < 3) out.insert(start, 3 - length, '0');
}

}  // namespace

PageHeader buildPageHeader(const ProgramState& state) {
    const LogHeader& h = state.header;
    PageHeader lines;
    lines[0] = Text("Rufzeichen: ") + formatTextField(callField, h.ownCall) + "         Locator: " + h.ownLocator +
               "   Wertungsgruppe: " + numberToText(state.settings.scoringGroup);
    lines[1] = Text(54, ' ') + "QRG: " + state.settings.bandText;
    lines[2] = Text("Seite     :") + formatTextField(pageField, numberToText(state.page.pageNumber)) +
               Text(19, ' ') + h.headerNote;
    lines[3] = Text(72, ' ');
    lines[4] = "           |  Zeit |              | RST u. QSO Nummer |         | Punkte";
    lines[5] = "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km ";
    lines[6] = Text(72, '-');
    return lines;
}

Text formatDate(std::string_view date) {
    Text out;
    appendDate(out, date);
    return out;
}

Text formatTime(std::string_view time) {
    Text out;
    appendTime(out, time);
    return out;
}

Text formatExchange(float report, float serial) {
    Text out;
    appendExchange(out, report, serial);
    return out;
}

void formatQsoLine(const QsoRecord& qso, Text& line) {
    line.clear();
    appendDate(line, qso.date);
    line += gap3;
    appendTime(line, qso.time);
    line += gap3;
    appendTextField(line, callWidth, qso.call);
    std::size_t start = line.size();
    appendExchange(line, qso.reportSent, qso.serialSent);
    line.resize(start + exchangeWidth, ' ');
    line += gap3;
    start = line.size();
    appendExchange(line, qso.reportReceived, qso.serialReceived);
    line.resize(start + exchangeWidth, ' ');
    line += gap3;
    line += qso.locator;
    line += gap4;
    appendNumericField(line, kmWidth, qso.km);
}

Text pageSeparatorLine(const ConversionSettings& settings) {
    return settings.formFeed == 1 ? formFeedLine() : Text(" ");
}

Text formFeedLine() { return charText(formFeedCode); }

Text totalLine(float totalKm) { return Text(56, ' ') + "gesamt: " + formatNumericField(totalField, totalKm) + " km"; }

Text marginText(int leftMargin) { return Text(static_cast<std::size_t>(leftMargin > 0 ? leftMargin : 0), ' '); }

}  // namespace veldris
