#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/program.h"
#include "convert/item_stream.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace veldris {
namespace {

using veldris::testing::readFile;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

// A run over a screen model, with no keys, and files in a temporary directory.
struct TrapRun : testing::ProgramRun {
    TrapRun() { p.state.names = {"", "OB960204.DAT", "04029603.LOG", "OB960204.DAT", "04029603.LOG"}; }
};

const std::string fileErrorRow = "Dateie(n) OB960204.DAT nicht gefunden und/oder 04029603.LOG nicht generierbar!";

TEST(ErrorTrap, EndOfInputIsReportedAndTheRunGoesOnAfterTheWholeStep) {
    const struct {
        const char* name;
        std::string before;  // on the screen before the error
        std::string screenRows;
        int cursorRow;
    } rows[] = {
        {"cursor inside a line", "QRX...", "QRX...\nDatei OB960204.DAT zu Ende\n\n", 3},
        {"cursor at the start of a line", "", "\nDatei OB960204.DAT zu Ende\n\n", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrapRun r;
        r.console.printText(row.before);
        bool restOfStep = false, nextStep = false;
        r.p.step([&] {
            raiseError(err::inputPastEnd);
            restOfStep = true;
        });
        r.p.step([&] { nextStep = true; });
        EXPECT_EQ(r.screen.dump(1, 3), row.screenRows);
        EXPECT_EQ(r.screen.cursorRow(), row.cursorRow);
        EXPECT_EQ(r.screen.cursorColumn(), 1);
        EXPECT_EQ(r.p.state.endOfFile, 1);
        EXPECT_FALSE(restOfStep);
        EXPECT_TRUE(nextStep);
    }
}

TEST(ErrorTrap, MissingFileShowsBothNamesAndStopsTheProgram) {
    const struct {
        const char* name;
        FileNames names;
        std::string before;
        std::string row;
    } rows[] = {
        {"named files", {"", "", "", "OB960204.DAT", "04029603.LOG"}, "x", fileErrorRow},
        {"names not yet composed", {}, "ab", "Dateie(n)  nicht gefunden und/oder  nicht generierbar!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrapRun r;
        r.p.state.names = row.names;
        r.console.printText(row.before);
        bool nextStep = false;
        try {
            r.p.step([&] { raiseError(err::fileNotFound); });
            nextStep = true;
            ADD_FAILURE() << "the run went on";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.exitStatus, exitStatus::errorStop);
        }
        EXPECT_FALSE(nextStep);
        // Written at the cursor, not on a line of its own, and the line ended.
        EXPECT_EQ(r.screen.dump(1, 2), row.before + row.row + "\n\n");
        EXPECT_EQ(r.screen.cursorRow(), 2);
        EXPECT_EQ(r.screen.cursorColumn(), 1);
        EXPECT_EQ(r.p.state.endOfFile, 0);
    }
}

TEST(ErrorTrap, EveryOtherNumberIsPassedOverSilently) {
    for (const int number : {0, 5, 6, 15, 52, 54, 55, 57, 61, 63, 64, 67, 68, 70, 71, 72, 75, 76, 255}) {
        SCOPED_TRACE(number);
        TrapRun r;
        r.console.printText("x");
        bool restOfStep = false, nextStep = false;
        r.p.step([&] {
            raiseError(number);
            restOfStep = true;
        });
        r.p.step([&] { nextStep = true; });
        EXPECT_EQ(r.screen.dump(), "x\n" + std::string(24, '\n'));
        EXPECT_EQ(r.screen.cursorColumn(), 2);
        EXPECT_EQ(r.p.state.endOfFile, 0);
        EXPECT_FALSE(restOfStep);
        EXPECT_TRUE(nextStep);
    }
}

TEST(ErrorTrap, AReadOfSeveralItemsIsOneStep) {
    TrapRun r;
    writeFile(r.dir / "tmp.$$$", "a,b\r\n");
    r.files.openInput(3, "tmp.$$$");
    Text first = "old1", second = "old2", third = "old3";
    bool afterThird = false;
    r.p.step([&] {
        first = readTextItem(r.files.input(3));
        second = readTextItem(r.files.input(3));
        third = readTextItem(r.files.input(3));
        afterThird = true;
    });
    // What was read before the error is kept; the rest keeps its old value.
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "b");
    EXPECT_EQ(third, "old3");
    EXPECT_FALSE(afterThird);
    EXPECT_EQ(r.p.state.endOfFile, 1);

    // The read position stays at the end: every further read ends the same way.
    r.p.state.endOfFile = 0;
    r.p.step([&] { third = readTextItem(r.files.input(3)); });
    EXPECT_EQ(r.p.state.endOfFile, 1);
    EXPECT_EQ(third, "old3");
    EXPECT_EQ(r.screen.dump(1, 4), "\nDatei OB960204.DAT zu Ende\n\nDatei OB960204.DAT zu Ende\n");
}

TEST(ErrorTrap, AReadingLoopEndsAtTheEndOfItsFile) {
    TrapRun r;
    writeFile(r.dir / "OB960204.DAT", "line 1\r\nline 2\r\n");
    std::vector<Text> lines;
    r.p.step([&] { r.files.openInput(1, r.p.state.names.sourceFile); });
    for (int pass = 0; pass < 10; ++pass) {
        Text lineText;
        r.p.step([&] { lineText = readTextItem(r.files.input(1)); });
        if (r.p.state.endOfFile == 1) break;
        lines.push_back(lineText);
    }
    EXPECT_EQ(lines, (std::vector<Text>{"line 1", "line 2"}));
    EXPECT_EQ(r.screen.dump(1, 2), "\nDatei OB960204.DAT zu Ende\n");
}

TEST(ErrorTrap, FileFailuresReachTheTrapByTheirNumbers) {
    // A missing source stops the run; the whole lines written before stay
    // on disk, a piece of a line does not.
    {
        TrapRun r;
        r.files.openOutput(2, "04029603.LOG");
        r.files.writeText(2, "page 1");
        r.files.endLine(2);
        r.files.writeText(2, "page 2");
        EXPECT_THROW(r.p.step([&] { r.files.openInput(1, "OB960204.DAT"); }), ProgramStop);
        EXPECT_EQ(r.screen.dump(1, 1), fileErrorRow + "\n");
        r.files.closeAll();  // as the program does at every stop
        EXPECT_EQ(readFile(r.dir / "04029603.LOG"), "page 1\r\n");
    }
    // A target in a missing directory: the open and every write fail silently.
    {
        TrapRun r;
        int stepsDone = 0;
        r.p.step([&] { r.files.openOutput(2, "nodir/04029603.LOG"); ++stepsDone; });
        r.p.step([&] { r.files.writeText(2, "header"); ++stepsDone; });
        r.p.step([&] { r.files.endLine(2); ++stepsDone; });
        r.p.step([&] { r.files.closeFile(2); ++stepsDone; });
        EXPECT_EQ(stepsDone, 1);  // only the close, which ignores a number not open
        EXPECT_EQ(r.screen.dump(), std::string(25, '\n'));
    }
    // A source that is a directory: every read fails, and not as the end of input.
    {
        TrapRun r;
        std::filesystem::create_directory(r.dir / "OB960204.DAT");
        Text lineText = "unchanged";
        r.p.step([&] { r.files.openInput(1, "OB960204.DAT"); });
        for (int pass = 0; pass < 3; ++pass) r.p.step([&] { lineText = readTextItem(r.files.input(1)); });
        EXPECT_EQ(r.p.state.endOfFile, 0);
        EXPECT_EQ(lineText, "unchanged");
        EXPECT_EQ(r.screen.dump(), std::string(25, '\n'));
    }
}

// Every stop on a file is followed by a line that names the file of the run
// that failed, by its part in the run, and why; the message itself stays.
TEST(ErrorTrap, AStopOnAFileNamesTheFileThatFailedAndWhy) {
    const std::string writeFailure = "Schreibfehler: Datei 04029603.LOG ist nicht vollständig geschrieben!";
    const std::string intermediate = "Zwischendatei tmp.$$$ nicht generierbar!";
    enum class Kind { FileError, Write, Read, Intermediate };
    const struct {
        const char* name;
        Kind kind;
        std::string fileName;
        Error raised;
        std::string message;
        std::string why;
    } rows[] = {
        {"a missing source", Kind::FileError, "OB960204.DAT", {err::fileNotFound, Cause::NotFound}, fileErrorRow,
         "Quelldatei OB960204.DAT: nicht gefunden"},
        {"a target in a missing directory", Kind::FileError, "04029603.LOG",
         {err::pathNotFound, Cause::DirectoryNotFound}, fileErrorRow,
         "Zieldatei 04029603.LOG: Verzeichnis nicht gefunden"},
        {"a read-only target", Kind::FileError, "04029603.LOG", {err::pathFileAccessError, Cause::ReadOnly},
         fileErrorRow, "Zieldatei 04029603.LOG: schreibgeschützt"},
        {"a drive not ready", Kind::FileError, "04029603.LOG", {err::diskNotReady, Cause::NotReady}, fileErrorRow,
         "Zieldatei 04029603.LOG: Laufwerk nicht bereit"},
        {"a mode that could not be set", Kind::FileError, "04029603.LOG",
         {err::pathFileAccessError, Cause::ModeNotSet}, fileErrorRow,
         "Zieldatei 04029603.LOG: Zugriffsrechte nicht übertragbar"},
        {"a full disk, told by the number alone", Kind::Write, "04029603.LOG", {err::diskFull}, writeFailure,
         "Zieldatei 04029603.LOG: Datenträger voll"},
        {"a number the host told nothing more of", Kind::Write, "04029603.LOG", {err::deviceIoError}, writeFailure,
         "Zieldatei 04029603.LOG: Fehler 57"},
        {"a source rewritten while read", Kind::Read, "OB960204.DAT", {err::deviceIoError, Cause::ChangedWhileRead},
         "Lesefehler: Datei OB960204.DAT ist nicht vollständig gelesen!",
         "Quelldatei OB960204.DAT: während des Lesens verändert"},
        {"the intermediate file, a directory", Kind::Intermediate, "tmp.$$$",
         {err::pathFileAccessError, Cause::IsDirectory}, intermediate, "Zwischendatei tmp.$$$: ist ein Verzeichnis"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrapRun r;
        const auto fail = [&] { throw row.raised; };
        try {
            switch (row.kind) {
            case Kind::FileError: r.p.stepOrStopWithFileError(row.fileName, fail); break;
            case Kind::Write: r.p.writeOrStop(row.fileName, fail); break;
            case Kind::Read: r.p.readOrStop(row.fileName, fail); break;
            case Kind::Intermediate: r.p.stepOrStop(intermediate, row.fileName, fail); break;
            }
            ADD_FAILURE() << "the run went on";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.exitStatus, exitStatus::errorStop);
        }
        const std::string screen = r.screen.dump();
        EXPECT_NE(screen.find(Text(row.message) + "\n" + Text(row.why) + "\n"), std::string::npos) << screen;
    }
}

// The hosts fill in the cause; each one reads differently, and none falls
// back to the bare number.
TEST(ErrorTrap, EveryCauseHasWordsOfItsOwn) {
    std::vector<Text> seen;
    for (int c = static_cast<int>(Cause::NotFound); c <= static_cast<int>(Cause::NotOnDisk); ++c) {
        const Text text = failureText(Error{err::deviceIoError, static_cast<Cause>(c)});
        SCOPED_TRACE(c);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("Fehler 57"), Text::npos) << text;
        for (const Text& earlier : seen) EXPECT_NE(text, earlier);
        seen.push_back(text);
    }
}

// A directory answer that names no directory is said to be so, and the
// dialogue goes on; one that holds no data file stops with the file-error
// message, the line telling which directory.
TEST(ErrorTrap, ADirectoryThatCannotBeListedIsNamed) {
    {
        TrapRun r;
        r.p.state.names = {};
        bool nextStep = false;
        r.p.listingStep("fehlt/", [] { raiseError(err::pathNotFound, Cause::NotFound); });
        r.p.step([&] { nextStep = true; });
        EXPECT_TRUE(nextStep);
        EXPECT_EQ(r.screen.dump(1, 2), "Verzeichnis fehlt/: nicht gefunden\n\n");
    }
    {
        TrapRun r;
        r.p.state.names = {};
        EXPECT_THROW(r.p.listingStep("/tmp/leer/", [] { raiseError(err::fileNotFound); }), ProgramStop);
        EXPECT_EQ(r.screen.dump(1, 2),
                  "Dateie(n)  nicht gefunden und/oder  nicht generierbar!\nVerzeichnis /tmp/leer/: keine .DAT-Datei\n");
    }
}

}  // namespace
}  // namespace veldris
