// The listing on Windows, with real directories.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

// One screen with its console, made anew for each listing so that rows written by an earlier one
// cannot be counted. The console is built from the screen and the keys, so it has to be declared
// after both.
struct Listing {
    ScreenModel screen;
    ScriptedKeys keys;
    Console console{screen, keys};

    // The 18-column cells of the rows first..last that hold anything.
    std::multiset<std::string> cells(int first, int last) const {
        // A multiset leaves the order of the entries open, as the file system decides it, but
        // still notices an entry listed twice.
        std::multiset<std::string> out;
        for (int row = first; row <= last; ++row) {
            const std::string_view bytes = screen.rowBytes(row);
            // An 80-column row holds four whole cells (4 * 18 = 72); the 8 bytes behind them are
            // not looked at.
            for (std::size_t at = 0; at + 18 <= bytes.size(); at += 18)
                if (bytes.substr(at, 18) != std::string(18, ' ')) out.emplace(bytes.substr(at, 18));
        }
        return out;
    }
};

// Hidden and system files are not listed; whether the file system keeps
// the attribute is its own affair.
bool markHidden(const fs::path& path, DWORD attribute) {
    // The attribute is read back because the call can succeed on a file system that does not store
    // it.
    return SetFileAttributesW(path.c_str(), attribute) && (GetFileAttributesW(path.c_str()) & attribute);
}

// Fills the directory with names that each try one rule: both cases of the extension, a base name
// longer than eight characters, another extension, no extension, a directory that matches *.DAT,
// and two files that are left out if their attribute holds.
void makeLogDirectory(const TempDir& dir) {
    for (const char* name : {"ob960204.dat", "OB960205.DAT", "logbook2024.dat", "notes.txt", "README"})
        writeFile(dir / name, "x");
    fs::create_directory(dir / "ARCHIV.DAT");
    writeFile(dir / "HIDDEN.DAT", "x");
    writeFile(dir / "SYSTEM.DAT", "x");
    markHidden(dir / "HIDDEN.DAT", FILE_ATTRIBUTE_HIDDEN);
    markHidden(dir / "SYSTEM.DAT", FILE_ATTRIBUTE_SYSTEM);
}

TEST(WindowsListing, LaysOutTheMatchingEntriesInCellsAndTheFreeSpace) {
    TempDir dir;
    makeLogDirectory(dir);
    // Asked of the disk again, since the expected cells depend on whether the attributes were
    // kept.
    const bool hiddenKept = GetFileAttributesW((dir / "HIDDEN.DAT").c_str()) & FILE_ATTRIBUTE_HIDDEN;
    const bool systemKept = GetFileAttributesW((dir / "SYSTEM.DAT").c_str()) & FILE_ATTRIBUTE_SYSTEM;
    // A cell is the name padded to 8, the extension with its dot in 4, then 6 for the directory
    // mark or blanks. logbook2024 is too long for 8, so its first seven characters and a "~" stand
    // for it.
    std::multiset<std::string> expected = {"ob960204.dat      ", "OB960205.DAT      ", "logbook~.dat      ",
                                           "ARCHIV  .DAT<DIR> "};
    if (!hiddenKept) expected.insert("HIDDEN  .DAT      ");
    if (!systemKept) expected.insert("SYSTEM  .DAT      ");
    // Four cells to a row, rounded up: 4 entries take (4 + 3) / 4 = 1 row, 5 or 6 take 2.
    const int entryRows = (static_cast<int>(expected.size()) + 3) / 4;

    // The pattern in the forms the dialogue gives it: the directory typed
    // with "\", the current one, and one typed with "/".
    const Text absolute = wide::toCp437(dir.path().wstring());
    for (const Text& pattern : {absolute + "\\*.DAT", Text("*.DAT"), absolute + "/*.dat"}) {
        SCOPED_TRACE(pattern);
        Listing l;
        // Stands for the prompt the pattern was typed at; the entries must start on the row below
        // it, not behind it.
        l.console.printText("? ");
        FileTable files(dir.path().string());
        listDirectory(l.console, files, pattern);
        EXPECT_EQ(l.screen.dump(1, 1), "?\n");
        EXPECT_EQ(l.cells(2, 1 + entryRows), expected);
        const std::string freeLine = l.screen.dump(2 + entryRows, 2 + entryRows);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(freeLine, m, std::regex(" ([0-9]+) Bytes free\n"))) << freeLine;
        const double now = static_cast<double>(fs::space(dir.path()).available);
        // Other programs use the disk between the two readings, so the figures may differ by 1
        // percent plus a million bytes.
        EXPECT_NEAR(std::stod(m[1]), now, now * 0.01 + 1e6);
        EXPECT_EQ(l.screen.cursorRow(), 3 + entryRows);
        EXPECT_EQ(l.screen.cursorColumn(), 1);
    }
}

// With nothing behind the last backslash every name matches, with or without an extension.
TEST(WindowsListing, PatternEndingInABackslashListsEverything) {
    TempDir dir;
    makeLogDirectory(dir);
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "A.DAT", "x");
    Listing l;
    FileTable files(dir.path().string());
    listDirectory(l.console, files, "sub\\");
    EXPECT_EQ(l.cells(2, 2), std::multiset<std::string>{"A       .DAT      "});
    Listing all;
    listDirectory(all.console, files, Text(wide::toCp437(dir.path().wstring())) + "\\");
    // Seven to nine entries, depending on the attributes kept, fill two or three rows. With two,
    // row 4 is the free space line, so single cells are counted here instead of comparing the
    // whole set.
    const auto cells = all.cells(2, 4);
    EXPECT_EQ(cells.count("notes   .txt      "), 1u);
    EXPECT_EQ(cells.count("README            "), 1u);
    EXPECT_EQ(cells.count("sub         <DIR> "), 1u);
}

TEST(WindowsListing, FailuresWriteOnlyTheLineEnd) {
    TempDir dir;
    writeFile(dir / "notes.txt", "x");
    fs::create_directory(dir / "empty");
    const struct {
        const char* name;
        Text pattern;
        int expected;
    } rows[] = {
        {"nothing matches", "*.DAT", err::fileNotFound},
        {"empty subdirectory", "empty\\", err::fileNotFound},
        {"missing directory", "nodir\\*.DAT", err::pathNotFound},
        {"a file as the directory", "notes.txt\\*.DAT", err::pathNotFound},
    };
    // The error must come before any entry or free space line is written. The dump covers all 25
    // rows, and the cursor on row 2 shows that the line end was still written.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Listing l;
        l.console.printText("? x");
        FileTable files(dir.path().string());
        EXPECT_EQ(testing::errorOf([&] { listDirectory(l.console, files, row.pattern); }), row.expected);
        EXPECT_EQ(l.screen.dump(), "? x\n" + std::string(24, '\n'));
        EXPECT_EQ(l.screen.cursorRow(), 2);
    }
}

}  // namespace
}  // namespace veldris
