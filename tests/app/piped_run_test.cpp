// The real program driven by piped keys, its output a plain transcript: the
// way scripts use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "piped_run.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

// The intermediate file as it must come out of a data file without commas
// or quotes: semicolons become commas, an empty inner field a blank, and a
// field with a blank between other bytes stands between double quotes.
std::string expectedIntermediate(const std::string& data) {
    std::string out;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t end = data.find("\r\n", start);
        const std::string line = data.substr(start, end - start);
        for (std::size_t from = 0, k = 0;; ++k) {
            const std::size_t semicolon = std::min(line.find(';', from), line.size());
            std::string field = line.substr(from, semicolon - from);
            const std::size_t first = field.find_first_not_of(' ');
            const std::size_t last = field.find_last_not_of(' ');
            if (k > 0) out += ',';
            if (field.empty() && k > 0 && semicolon < line.size())
                out += ' ';
            else if (first != std::string::npos && field.find(' ', first) < last)
                out += field.substr(0, first) + '"' + field.substr(first) + '"';
            else
                out += field;
            if (semicolon == line.size()) break;
            from = semicolon + 1;
        }
        out += "\r\n";
        start = end + 2;
    }
    return out;
}

TEST(PipedRun, KeysFromAPipeConvertTheSample) {
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    const PipedRun run = runPiped(dir.path(), "OB960204.DAT 04029603.LOG", "\r3\r35\rn0");
    ASSERT_EQ(run.status, 0) << run.transcript;
    EXPECT_EQ(readFile(dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
    const std::string data = readFile(dir / "OB960204.DAT");
    EXPECT_EQ(readFile(dir / "tmp.$$$"), expectedIntermediate(data));

    // The transcript: plain UTF-8 text in the order shown, no control sequences.
    EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos);
    EXPECT_NE(run.transcript.find("Bitte <CR> Taste drücken"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = data.find("\r\n"); at != std::string::npos; at = data.find("\r\n", at + 2)) ++lines;
    const std::string progress = "QRX" + std::string(lines + 1, '.') + "\nDatei OB960204.DAT zu Ende\n\n";
    EXPECT_NE(run.transcript.find(progress), std::string::npos) << run.transcript.substr(0, 3000);
    EXPECT_NE(run.transcript.find("gesamt:   50986 km\n\nEnde VELDRIS, "), std::string::npos);
}

TEST(PipedRun, KeysRunningOutStopTheProgramWithoutTheEndLine) {
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    const PipedRun run = runPiped(dir.path(), "OB960204.DAT 04029603.LOG", "\r3\r");
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.transcript.find("Ende VELDRIS"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "04029603.LOG"));
}

TEST(PipedRun, LineEndsOfEveryKindAreOneEnter) {
    for (const std::string enter : {"\r", "\n", "\r\n"}) {
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        const PipedRun run = runPiped(dir.path(), "", enter + enter + "OB960204" + enter + "04029603" + enter +
                                                          "3" + enter + "35" + enter + "n" + enter);
        ASSERT_EQ(run.status, 0) << run.transcript;
        EXPECT_EQ(readFile(dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
    }
}

TEST(PipedRun, HelpRequestWritesTheHelpScreenAndNeedsNoKey) {
    TempDir dir;
    // Not one key is read: neither the end of the keys nor a Ctrl+C stops it.
    for (const std::string keys : {"", "\x03"}) {
        const PipedRun run = runPiped(dir.path(), "-h", keys);
        EXPECT_EQ(run.status, 0) << run.transcript;
        EXPECT_EQ(run.transcript.find("VELDRIS                                (C) 2026 die VELDRIS-Entwickler\n"), 0u);
        const std::string end = "\nBitte <CR> Taste drücken, <ESC> = Programmende!\n\nEnde VELDRIS, (C) 2026 die VELDRIS-Entwickler\n";
        ASSERT_GE(run.transcript.size(), end.size());
        EXPECT_EQ(run.transcript.substr(run.transcript.size() - end.size()), end);
    }
}

}  // namespace
}  // namespace veldris::testing
