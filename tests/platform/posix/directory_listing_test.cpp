/*
 * Runs listDirectory on real temporary directories and reads the result back from a screen model
 * instead of a terminal. A test fills a directory, builds a Listing, hands its console and a
 * FileTable to listDirectory, then compares screen rows cut into 18-column cells. The listing
 * first ends the line the cursor is on, so entries start at row 2 and the free space follows on
 * the row after them. Failures come back as an Error whose number tells an unmatched pattern from
 * a missing directory.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

// A console over a screen model, and the listing of a directory in it.
struct Listing {
    explicit Listing(int columns = ScreenModel::defaultColumns) : screen(ScreenModel::defaultRows, columns) {}
    ScreenModel screen;
    ScriptedKeys keys;
    // Members are built in the order they are declared, so screen and keys must stay above the
    // console made from them.
    Console console{screen, keys};

    // The 18-column cells of the rows first..last, without trailing blanks.
    std::vector<std::string> cells(int first, int last) const {
        std::vector<std::string> out;
        for (int row = first; row <= last; ++row) {
            const std::string_view bytes = screen.rowBytes(row);
            // Columns that don't fill a whole cell are ignored: at 80 columns the cells start at
            // 0, 18, 36 and 54, and the last 8 columns are never looked at.
            for (std::size_t at = 0; at + 18 <= bytes.size(); at += 18) {
                std::string cell(bytes.substr(at, 18));
                // An entirely blank cell is skipped, which absorbs the unused end of a last row.
                // Other cells keep their padding, so expected strings must be 18 characters long.
                if (cell == std::string(18, ' ')) continue;
                out.push_back(cell);
            }
        }
        return out;
    }
};

void makeLogDirectory(const TempDir& dir) {
    for (const char* name : {"ob960204.dat", "OB960205.DAT", "TEST.DAT", "xy.dat", "contest.2024.dat",
                             "logbook2024.dat", ".hidden.dat", "notes.txt", "a.data", "README"})
        writeFile(dir / name, "x");
    fs::create_directory(dir / "ARCHIV.DAT");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / ".git");
    fs::create_symlink("ob960204.dat", dir / "link.dat");
    // The target doesn't exist, so neither listing below expects this link, while link.dat, whose
    // target does, appears like a plain file.
    fs::create_symlink("missing", dir / "dangling.dat");
}

TEST(DirectoryListing, LaysOutTheMatchingEntriesInCellsAndTheFreeSpace) {
    TempDir dir;
    makeLogDirectory(dir);
    // A cell is an 8-column name, a dot, a 3-column extension and 6 columns for "<DIR> " or
    // blanks. A longer name keeps 7 characters and a "~": "logbook2024" becomes "logbook~". The
    // pattern's case doesn't matter, as "*.dat" also finds TEST.DAT.
    const std::map<std::string, std::string> datCells = {
        {"ob960204.dat", "ob960204.dat      "}, {"OB960205.DAT", "OB960205.DAT      "},
        {"TEST.DAT", "TEST    .DAT      "},     {"xy.dat", "xy      .dat      "},
        {"contest.2024.dat", "contest~.dat      "}, {"logbook2024.dat", "logbook~.dat      "},
        {"ARCHIV.DAT", "ARCHIV  .DAT<DIR> "},   {"link.dat", "link    .dat      "},
    };
    std::vector<std::string> expected;  // sorted by name, as the map holds them
    for (const auto& [name, cell] : datCells) expected.push_back(cell);
    ASSERT_EQ(expected.size(), 8u);

    const struct {
        int columns;
        int cellsPerRow;
    } screens[] = {{80, 4}, {40, 2}, {50, 2}, {54, 2}, {55, 3}};
    for (const auto& s : screens) {
        SCOPED_TRACE("screen of " + std::to_string(s.columns) + " columns");
        Listing l(s.columns);
        l.console.printText("? ");
        FileTable files(dir.path().string());
        listDirectory(l.console, files, "*.dat");

        // Rounds up: 8 entries at 3 per row give (8 + 2) / 3 = 3 rows, the last with 8 - 2 * 3 = 2
        // cells.
        const int entryRows = (8 + s.cellsPerRow - 1) / s.cellsPerRow;
        EXPECT_EQ(l.screen.dump(1, 1), "?\n");
        EXPECT_EQ(l.cells(2, 1 + entryRows), expected);
        // cells() loses the row breaks, so the width in use shows how many cells a row got: with 3
        // per row, a full row ends in columns 37 to 54.
        for (int row = 2; row <= 1 + entryRows; ++row) {
            const std::string_view bytes = l.screen.rowBytes(row);
            const std::size_t used = bytes.find_last_not_of(' ') + 1;
            const std::size_t cells = row < 1 + entryRows ? s.cellsPerRow : 8 - (entryRows - 1) * s.cellsPerRow;
            EXPECT_LE(used, cells * 18) << "row " << row;
            EXPECT_GT(used, (cells - 1) * 18) << "row " << row;
        }
        const std::string freeLine = l.screen.dump(2 + entryRows, 2 + entryRows);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(freeLine, m, std::regex(" ([0-9]+) Bytes free\n"))) << freeLine;
        struct statvfs vfs {};
        ASSERT_EQ(::statvfs(dir.path().c_str(), &vfs), 0);
        const double now = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
        // Other processes may write to the disk between the two readings, so 1 percent plus a
        // million bytes of difference is allowed.
        EXPECT_NEAR(std::stod(m[1]), now, now * 0.01 + 1e6);
        EXPECT_EQ(l.screen.cursorRow(), 3 + entryRows);
        EXPECT_EQ(l.screen.cursorColumn(), 1);
    }
}

TEST(DirectoryListing, EntriesComeInTheByteOrderOfTheirCodePageNames) {
    TempDir dir;
    // Created out of order; in UTF-8 "Ärger" would come before "éclair",
    // in code page 437 (0x8E, 0x82) it comes after it.
    for (const char* name : {"Zebra.DAT", "Ärger.DAT", "apfel.DAT", "éclair.DAT", "ZEBRA0.DAT"})
        writeFile(dir / name, "x");
    fs::create_directory(dir / "MITTE.DAT");
    Listing l;
    FileTable files(dir.path().string());
    listDirectory(l.console, files, "*.DAT");
    // Uppercase sorts before lowercase, and "ZEBRA0" before "Zebra" because 'E' is less than 'e'.
    // The literal is split after \x82 because the 'c' that follows would be read as another hex
    // digit.
    const std::vector<std::string> expected = {
        "MITTE   .DAT<DIR> ", "ZEBRA0  .DAT      ", "Zebra   .DAT      ",
        "apfel   .DAT      ", "\x82" "clair  .DAT      ", "\x8E" "rger   .DAT      ",
    };
    EXPECT_EQ(l.cells(2, 3), expected);
}

TEST(DirectoryListing, PatternEndingInASeparatorListsEverything) {
    TempDir dir;
    makeLogDirectory(dir);
    Listing l;
    FileTable files("/");
    listDirectory(l.console, files, Text(dir.path().string()) + "/");
    const std::vector<std::string> cells = l.cells(2, 4);
    const std::set<std::string> got(cells.begin(), cells.end());
    const std::set<std::string> want = {
        "ob960204.dat      ", "OB960205.DAT      ", "TEST    .DAT      ", "xy      .dat      ",
        "contest~.dat      ", "logbook~.dat      ", "ARCHIV  .DAT<DIR> ", "link    .dat      ",
        "notes   .txt      ", "a       .da~      ", "README            ", "sub         <DIR> ",
    };
    EXPECT_EQ(got, want);
    // The set hides a repeated entry; comparing the counts reveals it.
    EXPECT_EQ(cells.size(), want.size());
    EXPECT_EQ(l.screen.dump(5, 5).substr(0, 1), " ");
    EXPECT_NE(l.screen.dump(5, 5).find("Bytes free"), std::string::npos);
}

TEST(DirectoryListing, FailuresWriteOnlyTheLineEnd) {
    TempDir dir;
    writeFile(dir / "notes.txt", "x");
    writeFile(dir / ".hidden.DAT", "x");
    fs::create_directory(dir / "empty");
    const struct {
        const char* name;
        Text pattern;
        int expected;
    } rows[] = {
        {"nothing matches", "*.DAT", err::fileNotFound},
        {"only a hidden file matches", "*.DAT", err::fileNotFound},
        {"empty subdirectory", "empty/", err::fileNotFound},
        {"missing directory", "nodir/*.DAT", err::pathNotFound},
        {"a file as the directory", "notes.txt/*.DAT", err::pathNotFound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Listing l;
        l.console.printText("? x");
        FileTable files(dir.path().string());
        try {
            listDirectory(l.console, files, row.pattern);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number, row.expected);
        }
        // Row 1 keeps the prompt and the other 24 rows are empty, so neither a partial listing nor
        // a free space line came before the error.
        EXPECT_EQ(l.screen.dump(), "? x\n" + std::string(24, '\n'));
        EXPECT_EQ(l.screen.cursorRow(), 2);
        EXPECT_EQ(l.screen.cursorColumn(), 1);
    }
}

}  // namespace
}  // namespace veldris
