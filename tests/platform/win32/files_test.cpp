// Numbered files on Windows, with real files: the error numbers of the
// host's failures, names, and the rules that keep the operator's files safe.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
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
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(wide::toUtf8(e.path().filename().wstring()));
    return names;
}

// Writes a file of the table under `number` in one go.
void writeThrough(FileTable& files, int number, std::string_view name, std::string_view text) {
    files.openOutput(number, name);
    files.writeText(number, text);
    files.endLine(number);
    files.closeFile(number);
}

// Reads a whole input file of the table.
std::string readThrough(FileTable& files, int number, std::string_view name) {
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
                      if (row.output) files.openOutput(2, row.fileName);
                      else files.openInput(1, row.fileName);
                  }),
                  row.expected);
        EXPECT_EQ(namesIn(dir.path()), before) << "nothing is left behind";
        // The number stays free.
        writeFile(dir / "ok.DAT", "x");
        EXPECT_EQ(errorOf([&] { files.openInput(row.output ? 2 : 1, "ok.DAT"); }), 0);
    }
}

TEST(WindowsFiles, AFileLockedByAnotherProgramIs70) {
    TempDir dir;
    writeFile(dir / "busy.LOG", "keep");
    const HANDLE other = CreateFileW((dir / "busy.LOG").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    FileTable files(dir.path().string());
    EXPECT_EQ(errorOf([&] { files.openOutput(2, "busy.LOG"); }), err::writeProtected);
    EXPECT_EQ(errorOf([&] { files.openInput(1, "busy.LOG"); }), err::writeProtected);
    CloseHandle(other);
    EXPECT_EQ(readFile(dir / "busy.LOG"), "keep");
}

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

TEST(WindowsFiles, AnOutputReplacesItsTargetOnlyWhenComplete) {
    TempDir dir;
    writeFile(dir / "OUT.LOG", "previous\r\n");
    {
        FileTable files(dir.path().string());
        files.openOutput(2, "OUT.LOG");
        files.writeText(2, "new");
        files.endLine(2);
        EXPECT_EQ(readFile(dir / "OUT.LOG"), "previous\r\n") << "not yet complete";
        EXPECT_EQ(namesIn(dir.path()).size(), 2u) << "the new log beside it";
        files.closeFile(2);
        EXPECT_EQ(readFile(dir / "OUT.LOG"), "new\r\n");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"OUT.LOG"});
    }
    // A run that stops before the close leaves the previous file alone.
    FileTable files(dir.path().string());
    files.openOutput(2, "OUT.LOG");
    files.writeText(2, "cut off");
    files.endLine(2);
    files.closeAll();
    EXPECT_EQ(readFile(dir / "OUT.LOG"), "new\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"OUT.LOG"});
}

TEST(WindowsFiles, AnExistingFileOfTheNameIsNeverWrittenThrough) {
    TempDir dir;
    writeFile(dir / "victim.txt", "precious");
    ASSERT_TRUE(CreateHardLinkW((dir / "tmp.$$$").c_str(), (dir / "victim.txt").c_str(), nullptr));
    FileTable files(dir.path().string());
    writeThrough(files, 3, "tmp.$$$", "fields");
    EXPECT_EQ(readFile(dir / "victim.txt"), "precious");
    EXPECT_EQ(readFile(dir / "tmp.$$$"), "fields\r\n");
}

TEST(WindowsFiles, AWrittenFileIsReadBackAsWrittenThoughItsNameMovesOn) {
    TempDir dir;
    FileTable files(dir.path().string());
    writeThrough(files, 3, "tmp.$$$", "ours");
    // Another run takes the name meanwhile.
    ASSERT_TRUE(MoveFileW((dir / "tmp.$$$").c_str(), (dir / "moved").c_str()));
    writeFile(dir / "tmp.$$$", "theirs\r\n");
    EXPECT_EQ(readThrough(files, 3, "TMP.$$$"), "ours\r\n");
    // Once read back, the name means the file it names now.
    EXPECT_EQ(readThrough(files, 3, "tmp.$$$"), "theirs\r\n");
}

TEST(WindowsFiles, ATargetHoldingThisRunsDataIsRefused) {
    const struct {
        const char* name;
        Text target;
        bool makeLink;
    } rows[] = {
        {"the source itself", "SOURCE.DAT", false},
        {"the source in other case", "source.dat", false},
        {"a hard link to the source", "LINK.LOG", true},
        {"the intermediate file, written under another number", "tmp.$$$", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "SOURCE.DAT", "contest\r\n");
        if (row.makeLink) {
            ASSERT_TRUE(CreateHardLinkW((dir / "LINK.LOG").c_str(), (dir / "SOURCE.DAT").c_str(), nullptr));
        }
        FileTable files(dir.path().string());
        EXPECT_EQ(readThrough(files, 1, "SOURCE.DAT"), "contest\r\n");
        writeThrough(files, 3, "tmp.$$$", "fields");
        EXPECT_EQ(errorOf([&] { files.openOutput(2, row.target); }), err::pathFileAccessError);
        EXPECT_EQ(readFile(dir / "SOURCE.DAT"), "contest\r\n");
        EXPECT_EQ(readFile(dir / "tmp.$$$"), "fields\r\n");
    }
    // A number may write its own earlier output again.
    TempDir dir;
    FileTable files(dir.path().string());
    writeThrough(files, 2, "OUT.LOG", "first");
    writeThrough(files, 2, "OUT.LOG", "second");
    EXPECT_EQ(readFile(dir / "OUT.LOG"), "second\r\n");
}

TEST(WindowsFiles, ADeviceIsWrittenDirectly) {
    TempDir dir;
    FileTable files(dir.path().string());
    writeThrough(files, 2, "NUL", "to nowhere");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(WindowsFiles, NamesAreCp437InsideAndUtf16OnTheDisk) {
    TempDir dir;
    FileTable files(dir.path().string());
    // Ä and Σ: CP437 bytes 0x8E and 0xE4; Σ is in no Windows ANSI code page
    // of Western Europe, so only the wide-character calls get it right.
    writeThrough(files, 2, "\x8eRGER-\xe4.LOG", "x");
    EXPECT_TRUE(fs::exists(dir.path() / L"\u00c4RGER-\u03a3.LOG"));
    EXPECT_EQ(readThrough(files, 1, "\x84rger-\xe4.log"), "x\r\n") << "matched without regard to case";
}

TEST(WindowsFiles, NamesResolveAgainstTheWorkingDirectory) {
    TempDir dir;
    const std::string base = wide::toUtf8(dir.path().wstring());
    const std::string drive = base.substr(0, 2);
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
    ASSERT_EQ(expected.substr(1, 2), ":\\");
    expected[0] = 'C';
    EXPECT_EQ(FileTable(wide::toUtf8(path)).currentDirectory(), expected);
    EXPECT_EQ(FileTable(wide::toUtf8(path) + "\\").currentDirectory(), expected);
    std::string lowerDrive = wide::toUtf8(path);
    lowerDrive[0] = 'c';
    EXPECT_EQ(FileTable(lowerDrive).currentDirectory(), expected);
    EXPECT_EQ(FileTable("c:\\").currentDirectory(), "C:\\");
}

}  // namespace
}  // namespace veldris
