#include "logwriter/club_log_file.h"

#include <gtest/gtest.h>

#include <string>

#include "control/run_files.h"
#include "logwriter/log_text.h"
#include "support/program_run.h"

namespace veldris {
namespace {

// The file sink writes a page break as one text made at the first one,
// with only the page number row copied in afterwards; the line by line way
// of any sink (breakLine, then pageLine for each header line) is what it
// must give, for page numbers of every width of the field, whole or not,
// with and without a margin.
TEST(ClubLogFile, PageBreaksAreTheLinesOfTheLineByLineWay) {
    const float pages[] = {2, 3, 10, 99999, 100000, 123456, 7, 8, 2.5f, 9};
    for (const char* margin : {"", "   "}) {
        for (const char* separator : {" ", "\x0c"}) {
            const LogHeader header{"UKW-Kontest Februar 1996", "QQ4RTV/P", "JO50JP"};
            ConversionSettings settings;
            PageHeader lines = buildPageHeader(header, settings, 1);
            // Each page break in a file of its own, the two ways one after the other.
            const auto written = [&](bool lineByLine) {
                testing::ProgramRun run;
                run.p.state.names.targetFile = "OUT.LOG";
                ClubLogFile file(run.p);
                file.open();
                for (const float page : pages) {
                    renumberPageLine(lines[pageNumberRow], header, page);
                    if (lineByLine)
                        file.ClubLogSink::pageBreak(separator, static_cast<int>(page), margin, lines);
                    else
                        file.pageBreak(separator, static_cast<int>(page), margin, lines);
                }
                file.close();
                return testing::readFile(run.dir.path() / "OUT.LOG");
            };
            const std::string atOnce = written(false);
            EXPECT_EQ(atOnce, written(true)) << "margin '" << margin << "'";
            EXPECT_NE(atOnce.find(std::string(margin) + "Seite     : 99999 "), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace veldris
