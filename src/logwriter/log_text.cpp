#include "logwriter/log_text.h"

#include "text/numbers.h"
#include "text/strings.h"

namespace veldris {

namespace {

constexpr std::string_view callField = "\\             \\";  // 15 wide
constexpr std::string_view pageField = "\\    \\";           // 6 wide
constexpr std::string_view exchangeField = "\\     \\";      // 7 wide
constexpr std::string_view kmField = "#####";
constexpr std::string_view totalField = "#######";
constexpr std::string_view gap3 = "   ";
constexpr std::string_view gap4 = "    ";
constexpr int formFeedCode = 12;

Text digitsOf(float x) { return removeAll(numberToText(x), " "); }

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
    const Text year = leftText(date, 4);
    const Text month = midText(date, 5, 2);
    const Text day = rightText(date, 2);
    return day + "." + month + "." + year;
}

Text formatTime(std::string_view time) {
    return leftText(time, 2) + ":" + rightText(time, 2);
}

Text formatExchange(float report, float serial) {
    Text serialText = digitsOf(serial);
    if (textLength(serialText) == 2) serialText = "0" + serialText;
    else if (textLength(serialText) == 1) serialText = "00" + serialText;
    return digitsOf(report) + serialText;
}

Text formatQsoLine(const QsoRecord& qso) {
    const Text date = formatDate(qso.date);
    const Text time = formatTime(qso.time);
    const Text sent = formatExchange(qso.reportSent, qso.serialSent);
    const Text received = formatExchange(qso.reportReceived, qso.serialReceived);

    Text line;
    line.reserve(80 + qso.locator.size());
    line += date;
    line += gap3;
    line += time;
    line += gap3;
    line += formatTextField(callField, qso.call);
    line += formatTextField(exchangeField, sent);
    line += gap3;
    line += formatTextField(exchangeField, received);
    line += gap3;
    line += qso.locator;
    line += gap4;
    line += formatNumericField(kmField, qso.km);
    return line;
}

Text pageSeparatorLine(const ConversionSettings& settings) {
    return settings.formFeed == 1 ? formFeedLine() : Text(" ");
}

Text formFeedLine() { return charText(formFeedCode); }

Text totalLine(float totalKm) { return Text(56, ' ') + "gesamt: " + formatNumericField(totalField, totalKm) + " km"; }

Text marginText(int leftMargin) { return Text(static_cast<std::size_t>(leftMargin > 0 ? leftMargin : 0), ' '); }

}  // namespace veldris
