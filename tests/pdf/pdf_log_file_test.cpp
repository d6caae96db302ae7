// The PDF sink under the club log: contact lines written where the page's
// drawing is made come out as the drawing of the same lines given whole.
#include "pdf/pdf_log_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/run_files.h"
#include "log_pages.h"
#include "logwriter/club_log_file.h"
#include "support/contact_record.h"
#include "support/program_run.h"

namespace veldris {
namespace {

using testing::contactRecord;

// Usual lines, lines with bytes that the drawing escapes or draws as
// others (in the call and in the locator, in every place of a piece of
// sixteen), lines longer than the room first asked for, and unusual lines
// that the club log gives whole, among them.
std::vector<QsoRecord> contactsOfEveryKind() {
    std::vector<QsoRecord> contacts = {
        contactRecord("19960203", "1400", "QQ9YHI", 59, 1, 59, 9, "JO40VH", 80),
        contactRecord("19960203", "1401", "QQ(1)", 59, 2, 59, 2, "JO40VH", 5),
        contactRecord("19960203", "1402", "QQ\\9", 59, 3, 59, 3, "JO)0VH", 5),
        contactRecord("19960203", "1403", "D\x84\x94\xE1", 59, 4, 59, 4, "\xC4\xC4\xCD\xB3", 5),
        contactRecord("960203", "1404", "QQ(3X", 59, 5, 59, 5, "JO40VH", 5),
        contactRecord("19960203", "1405", "QQ3X", 59, 6, 59, 6, "JO40VH", 2.5f),
        contactRecord("19960203", "1406", "", 1000, 7, -5, 7, "", 100000),
        contactRecord("19960203", "1407", "QQ3X\x7F", 59, 8, 59, 8, Text(40, 'L') + "(", 7),
        contactRecord("19960203", "1408", "QQ3X", 59, 9, 59, 9, Text(300, '\\'), 7),
        contactRecord("19960203", "1409", "QQ2KLM", 52, 10, 55, 10, "JO40XP", 325),
    };
    for (int place = 0; place < 16; ++place) {
        Text locator(16, 'J');
        locator[static_cast<std::size_t>(place)] = place % 2 == 0 ? ')' : '\x01';
        contacts.push_back(contactRecord("19960203", "1410", "QQ4RTV", 59, 11, 59, 11, locator, 12));
        contacts.push_back(contactRecord("19960203", "1411", "QQ4RTV", 59, 12, 59, 12, "JO50JP", 12));
    }
    return contacts;
}

// The club log of the contacts written by `sink` to `name` in the run's
// directory; its bytes.
std::string clubLogBytes(testing::ProgramRun& run, ClubLogSink& sink, std::string_view name,
                         const ConversionSettings& settings) {
    run.p.state.names.targetFile = Text(name);
    ClubLog log(settings, {&sink});
    log.open();
    log.begin({"UKW-Kontest M\x84rz 1996", "QQ4RTV/P", "JO50JP"});
    for (const QsoRecord& qso : contactsOfEveryKind()) log.contact(qso);
    log.end();
    log.close();
    return testing::readFile(run.dir / name);
}

TEST(PdfLogFile, ContactLinesDrawnWhereTheyAreWrittenAsTheWholeLines) {
    struct Row {
        int margin;
        float perPage;
    };
    for (const Row row : {Row{0, 35}, Row{0, 5}, Row{3, 7}, Row{9, 60}}) {
        SCOPED_TRACE("margin " + std::to_string(row.margin) + ", " + std::to_string(int(row.perPage)) + " a page");
        ConversionSettings settings;
        settings.scoringGroup = 3;
        settings.bandText = "432 MHz";
        settings.leftMargin = row.margin;
        settings.qsosPerPage = row.perPage;
        testing::ProgramRun run;
        ClubLogFile logFile(run.p);
        const std::string log = clubLogBytes(run, logFile, "OUT.LOG", settings);
        PdfLogFile pdfFile(run.p);
        const std::string pdf = clubLogBytes(run, pdfFile, "OUT.PDF", settings);
        EXPECT_EQ(pdf, testing::pdfOf(testing::splitLogPages(log)));
    }
}

}  // namespace
}  // namespace veldris
