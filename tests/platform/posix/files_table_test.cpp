/*
 * Checks how FileTable turns a name into a file on the disk. A relative name is resolved against
 * the table's working directory, its bytes are converted from code page 437 to UTF-8, and for
 * input a differing case is accepted if just one file fits. The tests build real files in a
 * temporary directory, open them through numbered entries and compare content, mode or error
 * number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/input_bytes.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::readFile;
using veldris::testing::rest;
using veldris::testing::errorOf;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

TEST(FileTable, OpenOutputEmptiesAnExistingFileAndKeepsItsMode) {
    TempDir dir;
    writeFile(dir / "old.LOG", "previous run\r\n");
    fs::permissions(dir / "old.LOG", fs::perms(0640));
    FileTable files(dir.path().string());
    files.openOutput(2, "old.LOG");
    // The file is already empty while it is still open: openOutput truncates it at once, unlike
    // openReplacing, which leaves the old content until the close.
    EXPECT_EQ(readFile(dir / "old.LOG"), "");
    files.closeFile(2);
    EXPECT_EQ(fs::status(dir / "old.LOG").permissions(), fs::perms(0640));
}

TEST(FileTable, NamesResolveAgainstTheWorkingDirectory) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "in.DAT", "rel");
    TempDir other;
    writeFile(other / "abs.DAT", "abs");
    FileTable files((dir / "sub").string());

    files.openInput(1, "in.DAT");
    EXPECT_EQ(rest(files.input(1)), "rel");
    files.openInput(2, (other / "abs.DAT").string());
    EXPECT_EQ(rest(files.input(2)), "abs");
    // The name counts from "sub", the table's directory, so the file appears one level up, in
    // "dir".
    files.openOutput(3, "../up.LOG");
    files.closeAll();
    EXPECT_TRUE(fs::exists(dir / "up.LOG"));
}

TEST(FileTable, NamesAreCp437InsideAndUtf8OnTheDisk) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openOutput(2, "M\x9A" "LLER.LOG");  // "MÜLLER.LOG" in code page 437
    files.closeFile(2);
    // The single byte 9A inside the program becomes the two bytes C3 9C in the file's name.
    EXPECT_TRUE(fs::exists(dir / "M\xC3\x9CLLER.LOG"));
}

TEST(FileTable, CurrentDirectoryIsAbsoluteWithoutTrailingSeparator) {
    TempDir dir;
    fs::create_directory(dir / "Gr\xC3\xBC" "n");  // "Grün"
    const std::string base = dir.path().string();
    // The working directory comes in as UTF-8 and goes out in code page 437, so C3 BC turns into
    // 81. Doubled and trailing separators and ".." steps disappear, but the root keeps its only
    // slash.
    const struct {
        std::string workDir;
        Text expected;
    } rows[] = {
        {base, base},
        {base + "/", base},
        {base + "/Gr\xC3\xBCn/../Gr\xC3\xBCn//", base + "/Gr\x81n"},
        {"/", "/"},
    };
    for (const auto& row : rows) EXPECT_EQ(FileTable(row.workDir).currentDirectory(), row.expected) << row.workDir;

    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(FileTable().currentDirectory(), cwd);
    EXPECT_EQ(FileTable("/").hostPath("etc/x"), "/etc/x");
}

TEST(FileTable, InputNameMatchesWithoutRegardToCaseWhenItIsUnique) {
    TempDir dir;
    writeFile(dir / "ob960204.dat", "lower");
    writeFile(dir / "m\xC3\xBCller.dat", "umlaut");  // "müller.dat"
    // These two names differ only in case, so "twice.DAT" fits both and neither may be chosen.
    writeFile(dir / "Twice.dat", "1");
    writeFile(dir / "TWICE.dat", "2");
    writeFile(dir / "exact.DAT", "exact");
    writeFile(dir / "EXACT.DAT", "EXACT");
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "in.dat", "sub");
    FileTable files(dir.path().string());

    // An exact match wins over one that differs in case, which is why EXACT.DAT opens although
    // exact.DAT is there too. Only the last part of a path is matched loosely.
    const struct {
        const char* name;
        Text asked;
        Text content;  // "" where the open must fail
        int error;
    } rows[] = {
        {"lower-case file", "OB960204.DAT", "lower", 0},
        {"umlaut folded", "M\x9ALLER.DAT", "umlaut", 0},  // "MÜLLER.DAT"
        {"exact case preferred", "EXACT.DAT", "EXACT", 0},
        {"two candidates", "twice.DAT", "", err::fileNotFound},
        {"no candidate", "OB960205.DAT", "", err::fileNotFound},
        {"file in a subdirectory", "sub/IN.DAT", "sub", 0},
        {"directory part is exact", "SUB/in.dat", "", err::pathNotFound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int error = errorOf([&] { files.openInput(1, row.asked); });
        EXPECT_EQ(error, row.error);
        if (error == 0) {
            EXPECT_EQ(rest(files.input(1)), row.content);
            // Number 1 must be free again for the next row.
            files.closeFile(1);
        }
    }
}

}  // namespace
}  // namespace veldris
