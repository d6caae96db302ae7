#include "logwriter/log_text.h"

#include <algorithm>
#include <tuple>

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

}  // namespace

PageHeader buildPageHeader(const LogHeader& h, const ConversionSettings& settings, float pageNumber) {
    PageHeader lines;
    lines[0] = Text("Rufzeichen: ") + formatTextField(callField, h.ownCall) + "         Locator: " + h.ownLocator +
               "   Wertungsgruppe: " + numberToText(settings.scoringGroup);
    lines[1] = Text(54, ' ') + "QRG: " + settings.bandText;
    lines[2] = Text("Seite     :") + formatTextField(pageField, numberToText(pageNumber)) +
               Text(19, ' ') + h.headerNote;
    lines[3] = Text(72, ' ');
    lines[4] = "           |  Zeit |              | RST u. QSO Nummer |         | Punkte";
    lines[5] = "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km ";
    lines[6] = Text(72, '-');
    return lines;
}

void formatQsoLine(const QsoRecord& qso, Text& line) {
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

Text pageSeparatorLine(const ConversionSettings& settings) {
    return settings.formFeed ? formFeedLine() : Text(" ");
}

Text formFeedLine() { return charText(formFeedCode); }

Text totalLine(float totalKm) { return Text(56, ' ') + "gesamt: " + formatNumericField(totalField, totalKm) + " km"; }

Text marginText(int leftMargin) { return Text(static_cast<std::size_t>(leftMargin > 0 ? leftMargin : 0), ' '); }

}  // namespace veldris
