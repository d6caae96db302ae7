#include "logwriter/page_writer.h"

#include "convert/field_splitter.h"
#include "logwriter/qso_line.h"
#include "logwriter/records.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace veldris {

namespace {

constexpr int maxContacts = 200000;
constexpr int logFile = 2;
constexpr int intermediate = 3;
constexpr int formFeedCode = 12;

constexpr std::string_view callField = "\\             \\";  // 15 wide
constexpr std::string_view pageField = "\\    \\";           // 6 wide
constexpr std::string_view totalField = "#######";

// One line of the club log file with its line end; a failed write stops
// the run, since the log would silently lack the line.
void writeLogLine(Program& p, std::string_view text) {
    p.writeOrStop(p.state.files.targetFile, [&] {
        p.files.writeText(logFile, text);
        p.files.endLine(logFile);
    });
}

void writeMarginedLine(Program& p, std::string_view text) {
    writeMargin(p);
    writeLogLine(p, text);
}

Text formFeedLine() { return charText(formFeedCode); }

}  // namespace

void writeMargin(Program& p) {
    const int margin = p.state.settings.leftMargin;
    if (margin <= 0) return;
    p.writeOrStop(p.state.files.targetFile, [&] { p.files.writeText(logFile, Text(static_cast<std::size_t>(margin), ' ')); });
}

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

void writePageHeader(Program& p) {
    PageHeader lines;
    p.step([&] { lines = buildPageHeader(p.state); });
    for (const Text& line : lines) writeMarginedLine(p, line);
}

void breakPage(Program& p) {
    writeLogLine(p, p.state.settings.formFeed == 1 ? formFeedLine() : Text(" "));
    p.state.page.linesOnPage = 1;
    p.state.page.pageNumber += 1;
    writePageHeader(p);
}

void writeClubLog(Program& p) {
    ProgramState& s = p.state;
    p.step([&] { p.console.clearScreen(); });
    p.step([&] { p.console.printText("Logbuch "_cp); });
    p.step([&] { p.console.printText(s.files.targetFile); });
    p.step([&] { p.console.printText(" wird jetzt geschrieben, pse QRX!"_cp); });
    p.step([&] { p.console.newLine(); });
    p.step([&] { p.console.newLine(); });
    s.endOfFile = 0;
    // A club log that cannot be created would leave the operator with a
    // run that looks complete and no log.
    p.stepOrStop({}, [&] { p.files.openOutput(logFile, s.files.targetFile); });
    p.step([&] { p.files.openInput(intermediate, intermediateFile); });
    s.page.linesOnPage = 0;
    readLogHeader(p);
    writePageHeader(p);

    PageHeader shown;
    p.step([&] { shown = buildPageHeader(s); });
    for (const Text& line : shown) {
        p.step([&] { p.console.printText(line); });
        p.step([&] { p.console.newLine(); });
    }
    p.step([&] { p.console.setTextWindow(1, 10, 79, 24); });

    Text line;
    for (int pass = 1; pass <= maxContacts; ++pass) {
        s.page.linesOnPage += 1;
        if (s.page.linesOnPage > s.settings.qsosPerPage) breakPage(p);
        readQsoRecord(p);
        if (s.endOfFile == 1) break;
        s.page.totalKm += s.qso.km;
        p.step([&] { line = formatQsoLine(s.qso); });
        writeMarginedLine(p, line);
        p.step([&] { p.console.printText(line); });
        p.step([&] { p.console.newLine(); });
    }

    Text total;
    p.step([&] { total = Text(56, ' ') + "gesamt: " + formatNumericField(totalField, s.page.totalKm) + " km"; });
    writeMarginedLine(p, total);
    if (s.settings.formFeed == 1) writeLogLine(p, formFeedLine());
    p.step([&] { p.console.printText(total); });
    p.step([&] { p.console.newLine(); });
    p.writeOrStop(p.state.files.targetFile, [&] { p.files.closeFile(logFile); });
    p.step([&] { p.files.closeFile(intermediate); });
}

}  // namespace veldris
