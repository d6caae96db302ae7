// Whole runs of the program on the screen model with real files: the
// typical interactive run and the ways a conversion ends early.
#include <gtest/gtest.h>

#include "platform/directory_listing.h"
#include "run_harness.h"

namespace veldris {
namespace {

using testing::RunHarness;
namespace fs = std::filesystem;

const std::string_view endLine = "Ende VELDRIS, (C) 2026 die VELDRIS-Entwickler";

void answerOptions(RunHarness& h) {
    h.answer("3");   // scoring group: 432 MHz
    h.answer("35");  // contacts per page
    h.keys.add("n"); // no form feed
    h.keys.add("\r");  // no margin
}

TEST(WholeRun, TheTypicalInteractiveRunWritesTheSampleLog) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    h.keys.add("\r");
    h.answer("");
    h.answer("OB960204");
    h.answer("04029603");
    answerOptions(h);
    ASSERT_EQ(h.run({}), 0) << h.dump();

    EXPECT_EQ(testing::readFile(h.dir / "04029603.LOG"), testing::readFile(testing::sourcePath("data/04029603.LOG")));
    EXPECT_TRUE(fs::exists(h.dir / "tmp.$$$"));
    const Text targetFile = h.files.currentDirectory() + Text(directorySeparator()) + "04029603.LOG";
    EXPECT_EQ(h.p.state.names.targetFile, targetFile);
    // The rest of the announcement starts a row of its own when it does not
    // fit beside a long directory name (Windows' temporary directory).
    const Text announced = Text("Logbuch ") + targetFile;
    const Text rest = " wird jetzt geschrieben, pse QRX!";
    const int shift = announced.size() + rest.size() > 80 ? 1 : 0;
    if (shift == 0) {
        EXPECT_EQ(h.row(1), announced + rest);
        EXPECT_EQ(h.row(9), std::string(72, '-'));
    } else {
        EXPECT_EQ(h.row(1), announced);
        EXPECT_EQ(h.row(2), rest);
    }
    EXPECT_EQ(h.row(3 + shift).substr(0, 20), "Rufzeichen: QQ4RTV/P");
    // The last rows of the contact window: an empty row below the last
    // contact, the end-of-file message, the total, an empty row, the end line
    // and the cursor's empty row; row 25 and column 80 untouched.
    const Text sourceFile = h.files.currentDirectory() + Text(directorySeparator()) + "OB960204.DAT";
    EXPECT_EQ(h.row(19), "");
    EXPECT_EQ(h.row(20), Text("Datei ") + sourceFile + " zu Ende");
    EXPECT_EQ(h.row(21).substr(0, 64), Text(56, ' ') + "gesamt: ");
    EXPECT_EQ(h.row(22), "");
    EXPECT_EQ(h.row(23), endLine);
    EXPECT_EQ(h.row(24), "");
    EXPECT_EQ(h.screen.cursorRow(), 24);
    EXPECT_EQ(h.row(25), "");
    for (int row = 10; row <= 25; ++row) EXPECT_EQ(h.screen.cell(row, 80), ' ') << row;
}

TEST(WholeRun, CommandLineNamesAreUsedAsGiven) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    h.keys.add("\r");
    answerOptions(h);
    ASSERT_EQ(h.run({"OB960204.DAT", "04029603.LOG"}), 0) << h.dump();
    EXPECT_EQ(testing::readFile(h.dir / "04029603.LOG"), testing::readFile(testing::sourcePath("data/04029603.LOG")));
    EXPECT_EQ(h.p.state.names.sourceFile, "OB960204.DAT");
}

TEST(WholeRun, AMissingSourceStopsAfterTheOptionsWithoutTouchingAnyFile) {
    RunHarness h;
    testing::writeFile(h.dir / "tmp.$$$", "earlier run\r\n");
    h.keys.add("\r");
    answerOptions(h);
    EXPECT_EQ(h.run({"FEHLT.DAT", "04029603.LOG"}), exitStatus::errorStop);
    EXPECT_EQ(h.row(23), "Dateie(n) FEHLT.DAT nicht gefunden und/oder 04029603.LOG nicht generierbar!");
    EXPECT_EQ(h.dump().find("Ende VELDRIS"), std::string::npos);
    EXPECT_EQ(testing::readFile(h.dir / "tmp.$$$"), "earlier run\r\n");
    EXPECT_FALSE(fs::exists(h.dir / "04029603.LOG"));
}

TEST(WholeRun, InvalidNamesEndTheRunAfterTheOptions) {
    RunHarness h;
    h.keys.add("\r");
    answerOptions(h);
    EXPECT_EQ(h.run({"-h", ""}), exitStatus::usageError);
    EXPECT_EQ(h.row(23), "Dateinamen -h und  nicht g\x81ltig!");
    EXPECT_EQ(h.row(24), endLine);
    EXPECT_FALSE(fs::exists(h.dir / "tmp.$$$"));
}

}  // namespace
}  // namespace veldris
