// What the program does with bad input, run by run with piped keys: each row
// is one line of the README's bad-input table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "piped_run.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

const std::string keys = "\r3\r35\rn0";  // help screen, group 3, 35 per page, no form feed, margin 0

PipedRun runPiped(const fs::path& dir, const std::string& source, const std::string& target) {
    return testing::runPiped(dir, "'" + source + "' '" + target + "'", keys);
}

std::string sample() { return readFile(sourcePath("data/OB960204.DAT")); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Every line of a club log ends in CR LF, and the log ends with its total.
void expectWholeLog(const std::string& log) {
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_NE(log.find("gesamt: "), std::string::npos);
    std::size_t start = 0;
    for (std::size_t lf = log.find('\n'); lf != std::string::npos; lf = log.find('\n', start)) {
        EXPECT_GT(lf, start);
        EXPECT_EQ(log[lf - 1], '\r') << "a line end without CR at byte " << lf;
        start = lf + 1;
    }
}

const std::string header =
    "KOPF;1.41;Test\r\n"
    "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";

std::string contact(const std::string& km) {
    return "19960203;1403;QQ9YHI;59;1;59;9;SSB;JO40VH;" + km + ";1;E;;;\r\n";
}

TEST(BadInput, SourcesThatCannotBeReadStopBeforeAnythingIsWritten) {
    struct Row {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string source;
    };
    const std::vector<Row> rows = {
        {"a missing file", [](const fs::path&) {}, "FEHLT.DAT"},
        {"a directory", [](const fs::path& d) { fs::create_directory(d / "DIR.DAT"); }, "DIR.DAT"},
        {"a missing directory", [](const fs::path&) {}, "fehlt/OB.DAT"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        row.make(dir.path());
        writeFile(dir / "tmp.$$$", "earlier run\r\n");
        writeFile(dir / "OLD.LOG", "earlier log\r\n");
        const PipedRun r = runPiped(dir.path(), row.source, "OLD.LOG");
        EXPECT_EQ(r.status, 1) << row.name;
        EXPECT_NE(r.transcript.find("Dateie(n) " + row.source + " nicht gefunden und/oder OLD.LOG nicht generierbar!"),
                  std::string::npos) << row.name << "\n" << r.transcript;
        EXPECT_EQ(readFile(dir / "tmp.$$$"), "earlier run\r\n") << row.name;
        EXPECT_EQ(readFile(dir / "OLD.LOG"), "earlier log\r\n") << row.name;
    }
}

TEST(BadInput, TargetsThatCannotBeWrittenStopWithAMessage) {
    struct Row {
        std::string name;
        std::string target;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"a missing directory", "fehlt/X.LOG", "Dateie(n) OB.DAT nicht gefunden und/oder fehlt/X.LOG nicht generierbar!"},
        {"a directory", "DIR.LOG", "Dateie(n) OB.DAT nicht gefunden und/oder DIR.LOG nicht generierbar!"},
        {"a full disk", "/dev/full", "Schreibfehler: Datei /dev/full ist nicht vollständig geschrieben!"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        fs::create_directory(dir / "DIR.LOG");
        const PipedRun r = runPiped(dir.path(), "OB.DAT", row.target);
        EXPECT_EQ(r.status, 1) << row.name;
        EXPECT_NE(r.transcript.find(row.message), std::string::npos) << row.name << "\n" << r.transcript;
        EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos) << row.name;
    }
}

TEST(BadInput, OddDataGivesAWholeLog) {
    std::mt19937 random(1996);
    std::string binary(20000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    std::string longLine(100000, 'x');
    std::string manyFields = "19960203";
    for (int i = 0; i < 499; ++i) manyFields += ";" + std::to_string(i);

    struct Row {
        std::string name;
        std::string data;
        std::string logHas;  // a text the log holds, when it matters
    };
    const std::vector<Row> rows = {
        {"a binary file", binary, ""},
        {"an empty file", "", "                                                        gesamt:       0 km\r\n"},
        {"a line of 100 000 bytes", header + longLine + "\r\n" + contact("80"), ""},
        {"a line of 500 fields", header + manyFields + "\r\n" + contact("80"), ""},
        {"a distance of 1E99999", header + contact("1E99999"), "%340282346638528860000000000000000000000\r\n"},
        {"a distance of &HFFFFFFFF", header + contact("&HFFFFFFFF"), "JO40VH        0\r\n"},
        {"a distance of NaN", header + contact("NaN"), "JO40VH        0\r\n"},
        {"LF-only line ends", replaceAll(sample(), "\r\n", "\n"), ""},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", row.data);
        const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
        EXPECT_EQ(r.status, 0) << row.name << "\n" << r.transcript.substr(0, 2000);
        const std::string log = readFile(dir / "X.LOG");
        expectWholeLog(log);
        if (!row.logHas.empty()) {
            EXPECT_NE(log.find(row.logHas), std::string::npos) << row.name << "\n" << log;
        }
        EXPECT_NE(r.transcript.find("Ende VELDRIS"), std::string::npos) << row.name;
    }
}

TEST(BadInput, CrOnlyLineEndsAndAnEndByteGiveTheSampleLog) {
    const std::string data = sample();
    const std::string expected = readFile(sourcePath("data/04029603.LOG"));
    struct Row {
        std::string name;
        std::string data;
    };
    const std::vector<Row> rows = {
        {"CR-only line ends", replaceAll(data, "\r\n", "\r")},
        {"0x1A behind the data, then garbage", data + "\x1A" + "19960204;0000;QQ0XX;59;1;59;1;SSB;JO00AA;999;1;E;;;\r\n"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", row.data);
        const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
        EXPECT_EQ(r.status, 0) << row.name;
        EXPECT_EQ(readFile(dir / "X.LOG"), expected) << row.name;
    }
}

TEST(BadInput, AnEndByteInTheMiddleEndsTheData) {
    const std::string data = sample();
    const std::size_t cut = data.find("19960203;1419");
    TempDir dir;
    writeFile(dir / "OB.DAT", data.substr(0, cut) + "\x1A" + data.substr(cut));
    writeFile(dir / "CUT.DAT", data.substr(0, cut));
    ASSERT_EQ(runPiped(dir.path(), "OB.DAT", "X.LOG").status, 0);
    ASSERT_EQ(runPiped(dir.path(), "CUT.DAT", "CUT.LOG").status, 0);
    EXPECT_EQ(readFile(dir / "X.LOG"), readFile(dir / "CUT.LOG"));
    EXPECT_NE(readFile(dir / "X.LOG").find("gesamt:     477 km"), std::string::npos);
}

}  // namespace
}  // namespace veldris::testing
