// The numbered files on every host, with real files: the numbers and
// modes of the slots, the names a file may not have, and the output held in
// blocks of whole lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files.h"
#include "support/input_bytes.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::errorOf;
using veldris::testing::readFile;
using veldris::testing::rest;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

TEST(FileTable, WritesBytesUnchangedInWholeBlocks) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openOutput(2, "out.LOG");
    const std::string bytes = std::string("a\x84\x94\x81\xE1", 5) + std::string(1, '\0') + "\x1A" + ";\t,\"";
    files.writeText(2, bytes);
    files.endLine(2);
    // Lines are held until they fill a block of 64 KiB ...
    EXPECT_EQ(readFile(dir / "out.LOG"), "");
    const std::string line(70, 'x');
    std::string expected = bytes + "\r\n";
    while (expected.size() < 64 * 1024) {
        files.writeText(2, line);
        EXPECT_EQ(readFile(dir / "out.LOG"), "");
        files.endLine(2);
        expected += line + "\r\n";
    }
    // ... and that line end hands over the first block, exactly; the rest of
    // the line it ends in waits for the next block.
    const std::string block = expected.substr(0, 64 * 1024);
    EXPECT_EQ(readFile(dir / "out.LOG"), block);
    files.writeText(2, "next");
    files.endLine(2);
    files.writeText(2, "");
    files.writeText(2, "b");
    EXPECT_EQ(readFile(dir / "out.LOG"), block);
    // A close hands over the rest, the piece of a line not yet ended too;
    // nothing is added: no end-of-file byte, no line end.
    files.closeFile(2);
    EXPECT_EQ(readFile(dir / "out.LOG"), expected + "next\r\nb");
}

TEST(FileTable, FlushHandsOverEverythingAndAStopOnlyWholeLines) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openOutput(2, "flushed.LOG");
    files.writeText(2, "line");
    files.endLine(2);
    files.writeText(2, "piece");
    files.flush(2);
    EXPECT_EQ(readFile(dir / "flushed.LOG"), "line\r\npiece");
    files.openOutput(3, "stopped.LOG");
    files.writeText(3, "line");
    files.endLine(3);
    files.writeText(3, "margin  ");
    // A block that went over ends inside a line (15 bytes do not divide
    // 64 KiB): the stop hands over the rest of that line and the lines
    // behind it.
    files.openOutput(4, "cut.LOG");
    std::string whole;
    while (whole.size() <= 64 * 1024) {
        files.writeText(4, "0123456789abc");
        files.endLine(4);
        whole += "0123456789abc\r\n";
    }
    ASSERT_EQ(readFile(dir / "cut.LOG"), whole.substr(0, 64 * 1024));
    files.writeText(4, "unended");
    files.closeAll();  // the way out of a stop
    EXPECT_EQ(readFile(dir / "flushed.LOG"), "line\r\npiece");
    EXPECT_EQ(readFile(dir / "stopped.LOG"), "line\r\n");
    EXPECT_EQ(readFile(dir / "cut.LOG"), whole);
    // A line longer than any the program writes is not held whole.
    files.openOutput(2, "long.LOG");
    files.writeText(2, std::string(2 * 1024 * 1024, 'y'));
    EXPECT_EQ(readFile(dir / "long.LOG"), std::string(2 * 1024 * 1024, 'y'));
    files.closeFile(2);
}

// A line built in the room behind the held output goes over as the same
// line written by writeText and endLine does, at the same moments; what the
// room held beyond the line's end never reaches the file.
TEST(FileTable, LinesBuiltInPlaceGoOverAsWrittenLinesDo) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openOutput(2, "written.LOG");
    files.openOutput(3, "built.LOG");
    constexpr std::size_t most = 300;
    char* room = files.lineRoom(3, most);
    for (int k = 0; k < 3000; ++k) {
        const std::string line = std::to_string(k) + std::string(static_cast<std::size_t>(k % 97), 'x');
        if (k % 10 == 0) {
            // A piece written first: the line built in place goes behind it.
            files.writeText(2, "piece,");
            files.writeText(3, "piece,");
            room = files.lineRoom(3, most);
        }
        files.writeText(2, line);
        files.endLine(2);
        std::fill_n(room, most, '#');
        std::copy(line.begin(), line.end(), room);
        room = files.endLineAt(3, room + line.size(), most);
        ASSERT_EQ(readFile(dir / "built.LOG"), readFile(dir / "written.LOG")) << "line " << k;
    }
    EXPECT_GE(readFile(dir / "built.LOG").size(), 2u * 64 * 1024);
    files.writeText(2, "unended");
    files.writeText(3, "unended");
    files.closeAll();  // the way out of a stop: whole lines only
    EXPECT_EQ(readFile(dir / "built.LOG"), readFile(dir / "written.LOG"));
    EXPECT_TRUE(readFile(dir / "built.LOG").ends_with("\r\n"));
}

// What a new file holds can be moved back to put a front before it, or
// dropped, before it takes its target's place: the lines held and those
// handed over alike, also where the bytes moved are more than are moved at
// once. The target keeps its content meanwhile, and what is written later
// goes behind.
TEST(FileTable, ANewFileTakesAFrontBeforeWhatItHoldsOrDropsIt) {
    TempDir dir;
    for (const std::size_t lines : {0, 1, 2000, 20000}) {
        for (const std::string& front : {std::string(), std::string("[HEAD]\r\nkey=1\r\n"), std::string(70000, 'f')}) {
            SCOPED_TRACE(std::to_string(lines) + " lines, a front of " + std::to_string(front.size()));
            writeFile(dir / "OUT.EDI", "the earlier file\r\n");
            FileTable files(dir.path().string());
            files.openReplacing(2, "OUT.EDI");
            ASSERT_TRUE(files.replacesAtClose(2));
            std::string expected;
            for (std::size_t k = 0; k < lines; ++k) {
                const std::string line = std::to_string(k) + std::string(k % 53, 'x');
                files.writeText(2, line);
                files.endLine(2);
                expected += line + "\r\n";
            }
            files.putInFront(2, front);
            files.writeText(2, "behind");
            files.endLine(2);
            EXPECT_EQ(readFile(dir / "OUT.EDI"), "the earlier file\r\n");
            files.closeFile(2);
            EXPECT_TRUE(readFile(dir / "OUT.EDI") == front + expected + "behind\r\n");
        }
    }
    for (const std::size_t lines : {0, 3, 20000}) {
        FileTable files(dir.path().string());
        files.openReplacing(2, "OUT.EDI");
        for (std::size_t k = 0; k < lines; ++k) {
            files.writeText(2, "dropped line");
            files.endLine(2);
        }
        files.writeText(2, "piece");
        files.dropWritten(2);
        files.writeText(2, "kept");
        files.endLine(2);
        files.closeFile(2);
        EXPECT_EQ(readFile(dir / "OUT.EDI"), "kept\r\n") << lines << " lines";
    }
    // A file written directly has nothing to move.
    FileTable files(dir.path().string());
    files.openOutput(3, "PLAIN.EDI");
    EXPECT_FALSE(files.replacesAtClose(3));
    EXPECT_EQ(errorOf([&] { files.putInFront(3, "front"); }), err::badFileMode);
    EXPECT_EQ(errorOf([&] { files.dropWritten(3); }), err::badFileMode);
    EXPECT_EQ(errorOf([&] { files.replacesAtClose(4); }), err::badFileNumber);
    // A stop before the close leaves the target as it was.
    files.openReplacing(2, "OUT.EDI");
    files.writeText(2, "line");
    files.endLine(2);
    files.putInFront(2, "front\r\n");
    files.closeAll();
    EXPECT_EQ(readFile(dir / "OUT.EDI"), "kept\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(FileTable, NumbersAreOpenedUsedAndFreedAgain) {
    TempDir dir;
    writeFile(dir / "in.DAT", "x");
    FileTable files(dir.path().string());

    // The intermediate file's number: written, closed, then read back.
    files.openOutput(3, "tmp.$$$");
    files.writeText(3, "a,b");
    files.endLine(3);
    files.closeFile(3);
    files.openInput(3, "tmp.$$$");
    EXPECT_EQ(rest(files.input(3)), "a,b\r\n");
    files.closeFile(3);

    EXPECT_NO_THROW(files.closeFile(2));  // never opened
    EXPECT_NO_THROW(files.closeFile(0));
    EXPECT_NO_THROW(files.closeFile(300));

    files.openInput(1, "in.DAT");
    files.openOutput(2, "out.LOG");
    files.openOutput(255, "last");
    const struct {
        const char* name;
        std::function<void()> action;
        int expected;
    } rows[] = {
        {"input number in use, for input", [&] { files.openInput(1, "in.DAT"); }, err::fileAlreadyOpen},
        {"input number in use, for output", [&] { files.openOutput(1, "x"); }, err::fileAlreadyOpen},
        {"output number in use", [&] { files.openOutput(2, "x"); }, err::fileAlreadyOpen},
        {"number 0", [&] { files.openOutput(0, "x"); }, err::badFileNumber},
        {"number 256", [&] { files.openInput(256, "in.DAT"); }, err::badFileNumber},
        {"write to an input file", [&] { files.writeText(1, "x"); }, err::badFileMode},
        {"line end to an input file", [&] { files.endLine(1); }, err::badFileMode},
        {"read from an output file", [&] { files.input(2); }, err::badFileMode},
        {"write to a number not open", [&] { files.writeText(4, "x"); }, err::badFileNumber},
        {"line end to a number not open", [&] { files.endLine(4); }, err::badFileNumber},
        {"read from a number not open", [&] { files.input(4); }, err::badFileNumber},
        {"write to number 0", [&] { files.writeText(0, "x"); }, err::badFileNumber},
        {"empty name", [&] { files.openInput(5, ""); }, err::badFileName},
        {"wildcard *", [&] { files.openOutput(5, "*.LOG"); }, err::badFileName},
        {"wildcard ?", [&] { files.openInput(5, "in.DA?"); }, err::badFileName},
        {"NUL in a name", [&] { files.openOutput(5, std::string("a\0b", 3)); }, err::badFileName},
        {"bad name before a number in use", [&] { files.openOutput(2, ""); }, err::badFileName},
    };
    for (const auto& row : rows) EXPECT_EQ(errorOf(row.action), row.expected) << row.name;
    EXPECT_FALSE(fs::exists(dir / "x"));

    // A failed open leaves the number free.
    EXPECT_EQ(errorOf([&] { files.openInput(6, "missing.DAT"); }), err::fileNotFound);
    EXPECT_NO_THROW(files.openInput(6, "in.DAT"));

    files.closeAll();
    EXPECT_NO_THROW(files.openOutput(2, "out.LOG"));
    EXPECT_NO_THROW(files.openInput(1, "in.DAT"));
}

// A logger that saves in place, or empties the file and writes it again,
// leaves the size as it was; the times of the file tell the change.
TEST(FileTable, AnInputRewrittenWithTheSameSizeIsAChange) {
    for (const auto mode : {std::ios::binary | std::ios::in | std::ios::out, std::ios::binary | std::ios::trunc | std::ios::out}) {
        SCOPED_TRACE((mode & std::ios::trunc) ? "emptied and written again" : "saved in place");
        TempDir dir;
        writeFile(dir / "IN.DAT", "a;b\r\n");
        writeFile(dir / "SAME.DAT", "a;b\r\n");
        // Saved an hour ago, as a logger's file is at a run.
        for (const char* name : {"IN.DAT", "SAME.DAT"})
            fs::last_write_time(dir / name, fs::last_write_time(dir / name) - std::chrono::hours(1));
        FileTable files(dir.path().string());
        files.openInput(1, "IN.DAT");
        files.openInput(2, "SAME.DAT");
        EXPECT_EQ(rest(files.input(1)), "a;b\r\n");
        EXPECT_EQ(rest(files.input(2)), "a;b\r\n");
        {
            std::fstream rewrite(dir / "IN.DAT", mode);
            rewrite << "x;y\r\n";
        }
        ASSERT_EQ(fs::file_size(dir / "IN.DAT"), 5u);
        EXPECT_EQ(errorOf([&] { files.checkUnchanged(1); }), err::deviceIoError);
        EXPECT_EQ(errorOf([&] { files.checkUnchanged(2); }), 0);
        try {
            files.checkUnchanged(1);
        } catch (const Error& e) {
            EXPECT_EQ(e.cause, Cause::ChangedWhileRead);
        }
    }
}

TEST(FileTable, DestructorClosesTheFilesAndKeepsWhatWasWritten) {
    TempDir dir;
    {
        FileTable files(dir.path().string());
        files.openOutput(2, "a.LOG");
        files.writeText(2, "kept");
        files.endLine(2);
    }
    EXPECT_EQ(readFile(dir / "a.LOG"), "kept\r\n");
}

}  // namespace
}  // namespace veldris
