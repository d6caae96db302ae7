#include "logwriter/page_writer.h"

#include "control/run_files.h"
#include "logwriter/log_text.h"
#include "logwriter/records.h"

namespace veldris {

namespace {

// One line of the club log file with its line end; a failed write stops
// the run, since the log would silently lack the line.
void writeLogLine(Program& p, std::string_view text) {
    p.writeOrStop(p.state.names.targetFile, [&] {
        p.files.writeText(fileNumber::log, text);
        p.files.endLine(fileNumber::log);
    });
}

// The margin, then the line.
void writeMarginedLine(Program& p, std::string_view text) {
    const Text margin = marginText(p.state.settings.leftMargin);
    if (!margin.empty())
        p.writeOrStop(p.state.names.targetFile, [&] { p.files.writeText(fileNumber::log, margin); });
    writeLogLine(p, text);
}

// The header of the current page, each line behind the margin.
void writePageHeader(Program& p) {
    for (const Text& line : buildPageHeader(p.state)) writeMarginedLine(p, line);
}

// The page separator (no margin), then the next page's header.
void breakPage(Program& p) {
    writeLogLine(p, pageSeparatorLine(p.state.settings));
    p.state.page.linesOnPage = 1;
    p.state.page.pageNumber += 1;
    writePageHeader(p);
}

}  // namespace

void writeClubLog(Program& p) {
    ProgramState& s = p.state;
    Console& console = p.console;
    console.clearScreen();
    console.printText("Logbuch "_cp);
    console.printText(s.names.targetFile);
    console.printText(" wird jetzt geschrieben, pse QRX!"_cp);
    console.newLine();
    console.newLine();
    s.endOfFile = 0;
    // A club log that cannot be created would leave the operator with a
    // run that looks complete and no log. The log replaces the target only
    // when it is complete: a stop leaves the previous one as it was.
    p.stepOrStopWithFileError(s.names.targetFile, [&] { p.files.openReplacing(fileNumber::log, s.names.targetFile); });
    // The intermediate file that stage 1 wrote, read back from its start.
    p.readOrStop(intermediateFile, [&] { p.files.reopenForReading(fileNumber::intermediate); });
    s.page.linesOnPage = 0;
    readLogHeader(p);
    writePageHeader(p);

    for (const Text& line : buildPageHeader(s)) {
        console.printText(line);
        console.newLine();
    }
    p.step([&] { console.setTextWindow(1, 10, 79, 24); });

    Text line;  // reused from contact to contact
    for (;;) {
        s.page.linesOnPage += 1;
        if (s.page.linesOnPage > s.settings.qsosPerPage) breakPage(p);
        readQsoRecord(p);
        if (s.endOfFile == 1) break;
        s.page.totalKm += s.qso.km;
        formatQsoLine(s.qso, line);
        writeMarginedLine(p, line);
        console.printText(line);
        console.newLine();
    }

    const Text total = totalLine(s.page.totalKm);
    writeMarginedLine(p, total);
    if (s.settings.formFeed == 1) writeLogLine(p, formFeedLine());
    console.printText(total);
    console.newLine();
    p.writeOrStop(s.names.targetFile, [&] { p.files.closeFile(fileNumber::log); });
    p.step([&] { p.files.closeFile(fileNumber::intermediate); });
}

}  // namespace veldris
