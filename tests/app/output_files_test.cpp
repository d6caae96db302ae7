// The EDI file and the PDF written by whole batch runs on the screen model
// with real files: from the same records as the club log, their stops and
// the station file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../pdf/log_pages.h"
#include "run_harness.h"

namespace veldris {
namespace {

using testing::RunHarness;
using testing::readFile;
using testing::sourcePath;
using testing::writeFile;
namespace fs = std::filesystem;

// The sample's data with `line` (1 the first) put in place of its line.
std::string sampleWithLine(int number, std::string_view line) {
    // The number must be that of a line the data has, ending in CR LF, and `line` comes without a
    // line end: `end` stands on the old CR LF, which stays.
    const std::string data = readFile(sourcePath("data/OB960204.DAT"));
    std::size_t start = 0;
    // Each step goes to just behind the next CR LF, so number 1 takes none and starts at 0.
    for (int i = 1; i < number; ++i) start = data.find("\r\n", start) + 2;
    const std::size_t end = data.find("\r\n", start);
    return data.substr(0, start) + std::string(line) + data.substr(end);
}

// Lines count from 1, as in sampleWithLine. The result has no CR LF; a last line without one is
// given up to the end of the text.
std::string lineOf(const std::string& text, int number) {
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

// Each pass has a harness of its own, so the second run is compared with the same golden bytes
// without finding the first one's files.
TEST(EdiRun, TheSampleGivesTheGoldenEdiFileEveryTime) {
    for (int run = 0; run < 2; ++run) {
        RunHarness h;
        h.copySample("OB960204.DAT");
        ASSERT_EQ(h.run({"-g", "3", "--edi", "OB960204.DAT", "OUT.EDI"}), 0) << h.dump();
        EXPECT_EQ(readFile(h.dir / "OUT.EDI"), readFile(sourcePath("tests/golden/OB960204-g3.EDI")));
    }
}

TEST(EdiRun, AValueTheFormatCannotHoldStopsNamingTheDataFilesLine) {
    // The contact of line 7 with a date of 7 digits, behind an empty line 4
    // that the record check passes over: the message counts it.
    std::string data = sampleWithLine(7, "1996023;1434;QQ6WH/P;59;7;59;14;SSB;JO50NI;40;1;;;E;");
    data.insert(lineOf(data, 1).size() + 2 + lineOf(data, 2).size() + 2 + lineOf(data, 3).size() + 2, "\r\n");
    RunHarness h;
    writeFile(h.dir / "IN.DAT", data);
    // The target exists beforehand, so that the last check can tell an untouched file from one
    // emptied or half written by the stopped run.
    writeFile(h.dir / "OUT.EDI", "an earlier EDI file\r\n");
    EXPECT_EQ(h.run({"-g", "3", "--edi", "IN.DAT", "OUT.EDI"}), exitStatus::errorStop);
    EXPECT_NE(h.screenText().find("Formatfehler: Datei IN.DAT, Zeile 8: das Datum hat nicht 8 Ziffern!"),
              std::string::npos)
        << h.dump();
    EXPECT_EQ(readFile(h.dir / "OUT.EDI"), "an earlier EDI file\r\n");
}

TEST(EdiRun, TheStationFileGivesWhatTheDataDoesNotHold) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    // UTF-8, with a comment, a blank line and a key in another case.
    writeFile(h.dir / "STATION.TXT",
              "# Station QQ4RTV\nRName=Jürgen Groß\n\npclub=QQ-Ortsverband\nPCall=QQ4RTV\n");
    // This run is of group 4 but the golden file of group 3, so PSect is checked against its own
    // value and is left out of the comparison below.
    ASSERT_EQ(h.run({"-g", "4", "--edi", "--station", "STATION.TXT", "OB960204.DAT", "OUT.EDI"}), 0) << h.dump();
    const std::string edi = readFile(h.dir / "OUT.EDI");
    const std::string golden = readFile(sourcePath("tests/golden/OB960204-g3.EDI"));
    EXPECT_EQ(lineOf(edi, 4), "PCall=QQ4RTV");
    EXPECT_EQ(lineOf(edi, 9), "PSect=MULTI");
    // The station file writes this key as `pclub`; the EDI file has it in its usual spelling.
    EXPECT_EQ(lineOf(edi, 11), "PClub=QQ-Ortsverband");
    // The name comes out in ASCII: ü becomes ue and ß becomes ss.
    EXPECT_EQ(lineOf(edi, 12), "RName=Juergen Gross");
    // Nothing else of the file changes.
    for (int line : {1, 2, 3, 5, 10, 13, 38, 39, 40, 326})
        EXPECT_EQ(lineOf(edi, line), lineOf(golden, line)) << "line " << line;
}

TEST(EdiRun, AStationFileThatCannotBeUsedEndsTheRunWithTheUsageErrorBeforeAnythingIsWritten) {
    struct Row {
        const char* station;  // nullptr: no such file
        const char* message;
    };
    const Row rows[] = {
        {"RName=A\nRufname=B\n", "Stationsdatei ST.TXT, Zeile 2: unbekannter Schlüssel Rufname!"},
        {"RName=A\nRName=B\n", "Stationsdatei ST.TXT, Zeile 2: RName steht zweimal!"},
        {"PClub QQ\n", "Stationsdatei ST.TXT, Zeile 1: kein Schlüssel=Wert!"},
        {nullptr, "Stationsdatei ST.TXT nicht lesbar!"},
    };
    for (const Row& r : rows) {
        // A new harness for each row, so a file found after the run can only come from that run.
        RunHarness h;
        h.copySample("OB960204.DAT");
        if (r.station) writeFile(h.dir / "ST.TXT", r.station);
        EXPECT_EQ(h.run({"-g3", "--edi", "--station", "ST.TXT", "OB960204.DAT", "OUT.EDI"}), exitStatus::usageError);
        // The messages here are UTF-8, where ü takes two bytes; the screen text is searched in
        // code page 437, where it takes one.
        EXPECT_NE(h.screenText().find(Text(cp437::fromUtf8(r.message))), std::string::npos) << h.dump();
        EXPECT_FALSE(fs::exists(h.dir / "OUT.EDI"));
        EXPECT_FALSE(fs::exists(h.dir / "tmp.$$$")) << "stage 1 ran";
    }
}

// The log run supplies the expected value: its file is split into pages, these are made into a
// PDF, and the whole must equal the program's own PDF byte for byte.
TEST(PdfRun, EverySheetHoldsAPageOfTheClubLogOfTheSameOptions) {
    // Each set needs at least two entries, because the failure message names the set by its second
    // one.
    const std::vector<std::vector<std::string_view>> optionSets = {
        {"-g", "3"},
        {"-g", "20", "-p", "5", "-m", "9"},
        {"-g7", "-p60"},
    };
    for (const auto& options : optionSets) {
        RunHarness logRun;
        logRun.copySample("OB960204.DAT");
        RunHarness pdfRun;
        pdfRun.copySample("OB960204.DAT");
        std::vector<CommandArgument> logArguments, pdfArguments;
        // The order of the pushes is the order on the command line: the shared options, `--pdf`
        // for one run only, the data file, then the target.
        for (std::string_view o : options) {
            logArguments.push_back({Text(o), true});
            pdfArguments.push_back({Text(o), true});
        }
        pdfArguments.push_back({"--pdf", true});
        for (auto* arguments : {&logArguments, &pdfArguments}) arguments->push_back({"OB960204.DAT", true});
        logArguments.push_back({"OUT.LOG", true});
        pdfArguments.push_back({"OUT.PDF", true});
        ASSERT_EQ(logRun.runWith(logArguments), 0) << logRun.dump();
        ASSERT_EQ(pdfRun.runWith(pdfArguments), 0) << pdfRun.dump();
        const std::string pdf = readFile(pdfRun.dir / "OUT.PDF");
        EXPECT_EQ(pdf, testing::pdfOf(testing::splitLogPages(readFile(logRun.dir / "OUT.LOG")))) << options[1];
        EXPECT_FALSE(fs::exists(pdfRun.dir / "OUT.LOG"));
    }
}

}  // namespace
}  // namespace veldris
