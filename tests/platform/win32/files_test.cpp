// Numbered files on Windows, with real files: the error numbers of the
// host's failures, names, and the rules that keep the operator's files safe.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/win32/host_errors.h"
#include "platform/win32/wide_text.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::errorOf;
using veldris::testing::readFile;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

// The names in a directory.
std::set<std::string> namesIn(const fs::path& dir) {
    // Only the directory itself is read, not its subdirectories, so a file left beside the target
    // shows up as an extra name.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(wide::toUtf8(e.path().filename().wstring()));
    return names;
}

// Writes a file of the table in one go, opened by `open`.
void writeThrough(FileTable& files, void (FileTable::*open)(int, std::string_view), std::string_view name,
                  std::string_view text) {
    (files.*open)(2, name);
    // The open is passed as a member pointer so that plain, replacing and fresh outputs go through
    // the same steps. endLine adds CR LF, so the text "x" is on the disk as "x\r\n". The close is
    // part of the job: a replacing output reaches its name only there.
    files.writeText(2, text);
    files.endLine(2);
    files.closeFile(2);
}

// Reads a whole input file of the table.
std::string readThrough(FileTable& files, int number, std::string_view name) {
    // Takes the file buffer by buffer until an empty part marks the end. Each part is copied
    // before it is consumed, as it is only a view of the bytes waiting in the input.
    files.openInput(number, name);
    std::string bytes;
    InputFile& in = files.input(number);
    for (std::string_view part = in.buffered(); !part.empty(); part = in.buffered()) {
        bytes += part;
        in.consume(part.size());
    }
    files.closeFile(number);
    return bytes;
}

// Each row gets its own directory, and its setup runs before the names are noted, so the
// comparison afterwards sees only what the failed open did. Inputs use number 1 and outputs number
// 2.
TEST(WindowsFiles, OpensFailWithTheNumberOfTheHostsReason) {
    const auto nothing = [](const TempDir&) {};
    const struct {
        const char* name;
        std::function<void(const TempDir&)> setup;
        bool output;
        Text fileName;
        int expected;
    } rows[] = {
        {"missing file", nothing, false, "none.DAT", err::fileNotFound},
        {"missing directory, input", nothing, false, "nodir\\in.DAT", err::pathNotFound},
        {"missing directory, output", nothing, true, "nodir\\out.LOG", err::pathNotFound},
        {"a file used as a directory", [](const TempDir& d) { writeFile(d / "plain", "x"); }, false,
         "plain\\in.DAT", err::pathNotFound},
        {"directory as input", [](const TempDir& d) { fs::create_directory(d / "LOGS"); }, false, "LOGS",
         err::pathFileAccessError},
        {"directory as output", [](const TempDir& d) { fs::create_directory(d / "LOGS"); }, true, "LOGS",
         err::pathFileAccessError},
        {"read-only target",
         [](const TempDir& d) {
             // The attribute is set after the content is written, as a read-only file could not be
             // written any more.
             writeFile(d / "ro.LOG", "keep");
             SetFileAttributesW((d / "ro.LOG").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         true, "ro.LOG", err::pathFileAccessError},
        {"a character Windows forbids in names", nothing, true, "a<b.LOG", err::badFileName},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        row.setup(dir);
        FileTable files(dir.path().string());
        const std::set<std::string> before = namesIn(dir.path());
        EXPECT_EQ(errorOf([&] {
                      // Outputs are opened as replacing ones, which write beside their target. The
                      // failure still has to come at the open, not at the close when the whole log
                      // has been written.
                      if (row.output) files.openReplacing(2, row.fileName);
                      else files.openInput(1, row.fileName);
                  }),
                  row.expected);
        EXPECT_EQ(namesIn(dir.path()), before) << "nothing is left behind";
        // The number stays free.
        writeFile(dir / "ok.DAT", "x");
        // Opens an input under the very number that failed, 2 for an output row and 1 for an input
        // row; a number still taken would give an error here.
        EXPECT_EQ(errorOf([&] { files.openInput(row.output ? 2 : 1, "ok.DAT"); }), 0);
    }
}

TEST(WindowsFiles, AFileLockedByAnotherProgramIs70) {
    TempDir dir;
    writeFile(dir / "busy.LOG", "keep");
    // A share mode of 0 refuses every other open while this handle lives, for reading as well as
    // for writing.
    const HANDLE other = CreateFileW((dir / "busy.LOG").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    FileTable files(dir.path().string());
    EXPECT_EQ(errorOf([&] { files.openReplacing(2, "busy.LOG"); }), err::writeProtected);
    EXPECT_EQ(errorOf([&] { files.openInput(1, "busy.LOG"); }), err::writeProtected);
    // Has to come before the content is read, because the handle would shut out the test's own
    // read too.
    CloseHandle(other);
    EXPECT_EQ(readFile(dir / "busy.LOG"), "keep");
}

// A full disk or a bad sector cannot be brought about in a test directory, so the mapping is
// called directly with the codes. Several codes may share one number, as the two for a full disk
// do.
TEST(WindowsFiles, HostReasonsWithoutAFixtureMapToTheirNumbers) {
    const struct {
        DWORD code;
        int expected;
    } rows[] = {
        {ERROR_DISK_FULL, err::diskFull},           {ERROR_HANDLE_DISK_FULL, err::diskFull},
        {ERROR_NOT_READY, err::diskNotReady},       {ERROR_INVALID_DRIVE, err::deviceUnavailable},
        {ERROR_WRITE_PROTECT, err::writeProtected}, {ERROR_CRC, err::diskMediaError},
        {ERROR_SECTOR_NOT_FOUND, err::diskMediaError}, {ERROR_TOO_MANY_OPEN_FILES, err::tooManyFiles},
        {ERROR_BAD_NETPATH, err::pathNotFound},     {ERROR_GEN_FAILURE, err::deviceIoError},
    };
    for (const auto& row : rows) EXPECT_EQ(errorNumberForWin32(row.code), row.expected) << "code " << row.code;
}

// The text goes to a second file in the same directory, and closeFile puts that in the target's
// place. Until then a reader of OUT.LOG sees the old content. closeAll, by contrast, drops an
// output that was not closed by itself.
TEST(WindowsFiles, AReplacingOutputTakesItsTargetsPlaceOnlyWhenComplete) {
    TempDir dir;
    writeFile(dir / "OUT.LOG", "previous\r\n");
    SetFileAttributesW((dir / "OUT.LOG").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // Whether the hidden attribute is carried over to the new file can be checked only where the
    // file system stored it in the first place.
    const bool hiddenKept = GetFileAttributesW((dir / "OUT.LOG").c_str()) & FILE_ATTRIBUTE_HIDDEN;
    {
        FileTable files(dir.path().string());
        files.openReplacing(2, "OUT.LOG");
        files.writeText(2, "new");
        files.endLine(2);
        EXPECT_EQ(readFile(dir / "OUT.LOG"), "previous\r\n") << "not yet complete";
        // Two names: OUT.LOG and the unfinished file.
        EXPECT_EQ(namesIn(dir.path()).size(), 2u) << "the new log beside it";
        files.closeFile(2);
        EXPECT_EQ(readFile(dir / "OUT.LOG"), "new\r\n");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"OUT.LOG"});
        if (hiddenKept) {
            EXPECT_TRUE(GetFileAttributesW((dir / "OUT.LOG").c_str()) & FILE_ATTRIBUTE_HIDDEN);
        }
    }
    // A run that stops before the close leaves the previous file alone.
    FileTable files(dir.path().string());
    files.openReplacing(2, "OUT.LOG");
    files.writeText(2, "cut off");
    files.endLine(2);
    // The line was ended, so there is a complete line to lose; still the target must keep "new"
    // and the second file must be gone.
    files.closeAll();
    EXPECT_EQ(readFile(dir / "OUT.LOG"), "new\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"OUT.LOG"});
    // A target not there yet is created when complete.
    writeThrough(files, &FileTable::openReplacing, "NEU.LOG", "x");
    EXPECT_EQ(readFile(dir / "NEU.LOG"), "x\r\n");
}

// The new text is much shorter than the old, 7 bytes against 32, so an open that did not empty the
// file would leave the old tail behind.
TEST(WindowsFiles, APlainOutputEmptiesAnExistingFile) {
    TempDir dir;
    writeFile(dir / "OUT.LOG", "a much longer previous content\r\n");
    FileTable files(dir.path().string());
    writeThrough(files, &FileTable::openOutput, "OUT.LOG", "short");
    EXPECT_EQ(readFile(dir / "OUT.LOG"), "short\r\n");
}

TEST(WindowsFiles, AFreshFileIsNeverWrittenThroughAnEntryOfItsName) {
    TempDir dir;
    writeFile(dir / "victim.txt", "precious");
    // A hard link makes both names one file. Emptying and writing tmp.$$$ in place would destroy
    // victim.txt as well, so openFresh has to remove the entry and create a new file under the
    // name.
    ASSERT_TRUE(CreateHardLinkW((dir / "tmp.$$$").c_str(), (dir / "victim.txt").c_str(), nullptr));
    FileTable files(dir.path().string());
    writeThrough(files, &FileTable::openFresh, "tmp.$$$", "fields");
    EXPECT_EQ(readFile(dir / "victim.txt"), "precious");
    EXPECT_EQ(readFile(dir / "tmp.$$$"), "fields\r\n");
    // A directory of that name stays, and the create fails.
    fs::create_directory(dir / "ADIR");
    // Removing the old entry must not extend to directories, even an empty one like this.
    EXPECT_EQ(errorOf([&] { files.openFresh(3, "ADIR"); }), err::pathFileAccessError);
    EXPECT_TRUE(fs::is_directory(dir / "ADIR"));
}

// The file is followed by its open handle, not by its name. A second run in the same directory
// uses the same name, and opening by name again would read that run's data.
TEST(WindowsFiles, AFreshFileIsReadBackAsWrittenThoughItsNameMovesOn) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openFresh(3, "tmp.$$$");
    files.writeText(3, "ours");
    files.endLine(3);
    files.writeText(3, "pending");  // the line not ended yet is read back too
    // Another run takes the name meanwhile.
    ASSERT_TRUE(MoveFileW((dir / "tmp.$$$").c_str(), (dir / "moved").c_str()));
    writeFile(dir / "tmp.$$$", "theirs\r\n");
    // From here on number 3 is an input that starts at the first byte; no close and second open is
    // needed between.
    files.reopenForReading(3);
    std::string bytes;
    InputFile& in = files.input(3);
    for (std::string_view part = in.buffered(); !part.empty(); part = in.buffered()) {
        bytes += part;
        in.consume(part.size());
    }
    EXPECT_EQ(bytes, "ours\r\npending");
    files.closeFile(3);
    // Closing must not touch whatever bears the name now, since it is the other run's file.
    EXPECT_EQ(readFile(dir / "tmp.$$$"), "theirs\r\n");
    // Only a fresh file is read back.
    files.openOutput(2, "OUT.LOG");
    EXPECT_EQ(errorOf([&] { files.reopenForReading(2); }), err::badFileMode);
}

// Guards against an output that would overwrite its own input. Two existing files are compared by
// identity, so another spelling, a detour through sub or a hard link is still the same file, while
// equal content is not enough. If just one exists they differ. If neither does, the names decide,
// without regard to case.
TEST(WindowsFiles, SameFileByIdentityOrByNameWhenNeitherExists) {
    TempDir dir;
    writeFile(dir / "SOURCE.DAT", "contest\r\n");
    writeFile(dir / "OTHER.DAT", "contest\r\n");
    fs::create_directory(dir / "sub");
    ASSERT_TRUE(CreateHardLinkW((dir / "LINK.LOG").c_str(), (dir / "SOURCE.DAT").c_str(), nullptr));
    const struct {
        Text a;
        Text b;
        bool same;
    } rows[] = {
        {"SOURCE.DAT", "SOURCE.DAT", true},
        {"SOURCE.DAT", "source.dat", true},
        {"SOURCE.DAT", "sub\\..\\SOURCE.DAT", true},
        {"SOURCE.DAT", "LINK.LOG", true},
        {"SOURCE.DAT", "OTHER.DAT", false},
        {"SOURCE.DAT", "NEW.LOG", false},
        {"NEW.LOG", "new.log", true},
        {"NEW.LOG", "sub\\NEW.LOG", false},
    };
    const FileTable files(dir.path().string());
    for (const auto& row : rows) {
        EXPECT_EQ(files.sameFile(row.a, row.b), row.same) << row.a << " and " << row.b;
        // Asked both ways round, as the answer must not depend on which name comes first.
        EXPECT_EQ(files.sameFile(row.b, row.a), row.same) << row.b << " and " << row.a;
    }
}

// The size at the open is what later checks are held against: 5 bytes then, 10 after the append.
TEST(WindowsFiles, AnInputThatChangesSizeWhileReadIs57) {
    TempDir dir;
    writeFile(dir / "IN.DAT", "a;b\r\n");
    FileTable files(dir.path().string());
    files.openInput(1, "IN.DAT");
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(1); }), 0);
    {
        // The block closes the stream, so the added bytes have reached the file before the second
        // check. The append itself needs the input to be open in a way that lets others write.
        std::ofstream grow(dir / "IN.DAT", std::ios::binary | std::ios::app);
        grow << "c;d\r\n";
    }
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(1); }), err::deviceIoError);
}

// NUL cannot be replaced by a finished file, so the output has to go straight to it; a second file
// made for it would show in the directory.
TEST(WindowsFiles, ADeviceIsWrittenDirectly) {
    TempDir dir;
    FileTable files(dir.path().string());
    writeThrough(files, &FileTable::openReplacing, "NUL", "to nowhere");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WindowsFiles, NamesAreCp437InsideAndUtf16OnTheDisk) {
    TempDir dir;
    FileTable files(dir.path().string());
    // Ä and Σ: CP437 bytes 0x8E and 0xE4; Σ is in no Windows ANSI code page
    // of Western Europe, so only the wide-character calls get it right.
    writeThrough(files, &FileTable::openReplacing, "\x8eRGER-\xe4.LOG", "x");
    EXPECT_TRUE(fs::exists(dir.path() / L"\u00c4RGER-\u03a3.LOG"));
    // Byte 0x84 is the small letter to 0x8E. The file system, not the table, matches the two,
    // which works only if both bytes were turned into the right wide characters.
    EXPECT_EQ(readThrough(files, 1, "\x84rger-\xe4.log"), "x\r\n") << "matched without regard to case";
}

TEST(WindowsFiles, NamesResolveAgainstTheWorkingDirectory) {
    TempDir dir;
    const std::string base = wide::toUtf8(dir.path().wstring());
    const std::string drive = base.substr(0, 2);
    // An empty name gives the directory itself. A leading backslash keeps just the drive, while a
    // drive without a backslash, such as "C:x.LOG", means the working directory on it. A slash
    // comes out as a backslash, and a full path stays as it is, whether or not its drive exists.
    const struct {
        Text name;
        std::string expected;
    } rows[] = {
        {"", base},
        {"x.LOG", base + "\\x.LOG"},
        {"sub\\x.LOG", base + "\\sub\\x.LOG"},
        {"sub/x.LOG", base + "\\sub\\x.LOG"},
        {"..\\x.LOG", fs::path(dir.path()).parent_path().string() + "\\x.LOG"},
        {"\\x.LOG", drive + "\\x.LOG"},
        {Text(drive) + "x.LOG", base + "\\x.LOG"},
        {"Q:\\LOGS\\x.LOG", "Q:\\LOGS\\x.LOG"},
    };
    FileTable files(dir.path().string());
    for (const auto& row : rows) EXPECT_EQ(files.hostPath(row.name), row.expected) << row.name;
}

TEST(WindowsFiles, CurrentDirectoryHasTheDriveAndBackslashes) {
    TempDir dir;
    const std::wstring path = dir.path().wstring();
    Text expected = wide::toCp437(path);
    // Makes sure the path starts with a drive letter, as the next step overwrites the first
    // character.
    ASSERT_EQ(expected.substr(1, 2), ":\\");
    // The text expected starts with a capital C, whatever letter or case the test directory's path
    // has.
    expected[0] = 'C';
    EXPECT_EQ(FileTable(wide::toUtf8(path)).currentDirectory(), expected);
    // A backslash at the end is dropped, except at the root, where "C:" alone would mean something
    // else; the last check covers that.
    EXPECT_EQ(FileTable(wide::toUtf8(path) + "\\").currentDirectory(), expected);
    std::string lowerDrive = wide::toUtf8(path);
    lowerDrive[0] = 'c';
    EXPECT_EQ(FileTable(lowerDrive).currentDirectory(), expected);
    EXPECT_EQ(FileTable("c:\\").currentDirectory(), "C:\\");
}

}  // namespace
}  // namespace veldris
