// The files whose loss the operator would not notice: a log that replaces
// its target only when complete, an intermediate file created afresh and
// read back from its own descriptor, input that changes or waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "support/input_bytes.h"
#include "support/pipe_wait.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::errorOf;
using veldris::testing::readFile;
using veldris::testing::rest;
using veldris::testing::TempDir;
using veldris::testing::waitsForPipePartner;
using veldris::testing::waitUntil;
using veldris::testing::writeFile;

// The entries of a directory whose names start with `prefix`.
int entriesStartingWith(const fs::path& dir, const std::string& prefix) {
    // The iterator also returns names that begin with a dot, and it does not go down into
    // subdirectories. A count therefore covers the given directory alone.
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) ++n;
    return n;
}

// fs::status follows a symbolic link, so the bits are those of the file at its end.
fs::perms permsOf(const fs::path& p) { return fs::status(p).permissions(); }

// Text written after openReplacing goes to a second file beside the target, whose name starts with
// ".veldris-". closeFile puts it under the target's name and leaves no such entry behind.
TEST(ReplacingFile, TheTargetChangesOnlyWhenTheFileIsClosed) {
    TempDir dir;
    writeFile(dir / "OLD.LOG", "previous log\r\n");
    FileTable files(dir.path().string());
    files.openReplacing(2, "OLD.LOG");
    files.writeText(2, "new log");
    files.endLine(2);
    // A finished line is the most that could have reached the disk by now, and still the old log
    // must read back whole.
    EXPECT_EQ(readFile(dir / "OLD.LOG"), "previous log\r\n");
    EXPECT_EQ(entriesStartingWith(dir.path(), ".veldris-"), 1);
    files.closeFile(2);
    EXPECT_EQ(readFile(dir / "OLD.LOG"), "new log\r\n");
    EXPECT_EQ(entriesStartingWith(dir.path(), ".veldris-"), 0);
}

TEST(ReplacingFile, AStopRemovesTheUnfinishedFileAndKeepsTheTarget) {
    struct Row {
        const char* name;
        bool targetExists;
        std::function<void(FileTable&)> stop;
    };
    // Two rows stop by closeAll. The third does nothing in its stop, so there the table's
    // destructor at the end of the inner block has to clean up.
    const Row rows[] = {
        {"closeAll, an earlier log", true, [](FileTable& f) { f.closeAll(); }},
        {"closeAll, no earlier log", false, [](FileTable& f) { f.closeAll(); }},
        {"the table goes", true, [](FileTable&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.targetExists) writeFile(dir / "X.LOG", "previous log\r\n");
        {
            // The table lives in a block of its own so that it is gone before the directory is
            // looked at.
            FileTable files(dir.path().string());
            files.openReplacing(2, "X.LOG");
            files.writeText(2, "half of a line");
            files.endLine(2);
            // The stop now meets both a finished line and a piece without its line end. Neither
            // may reach the target.
            files.writeText(2, "and a piece");
            row.stop(files);
        }
        if (row.targetExists)
            EXPECT_EQ(readFile(dir / "X.LOG"), "previous log\r\n");
        else
            EXPECT_FALSE(fs::exists(dir / "X.LOG"));
        EXPECT_EQ(entriesStartingWith(dir.path(), ".veldris-"), 0);
    }
}

TEST(ReplacingFile, AWriteThatFailsAtTheCloseLeavesTheTarget) {
    // A file size limit in a child: the close's last write fails, the
    // previous log stays and the new file goes.
    TempDir dir;
    writeFile(dir / "X.LOG", "previous log\r\n");
    const pid_t pid = ::fork();
    // The limit is set in the child because it holds for the whole process and would hit the test
    // runner too. The child must leave by _exit: a normal return would run the rest of the tests a
    // second time and remove the directory the parent still checks.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // process. Both the soft and the hard limit are 8 bytes.
        rlimit small{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &small);
        FileTable files(dir.path().string());
        files.openReplacing(2, "X.LOG");
        // These 23 bytes exceed the limit of 8, but the failure is expected only at the close,
        // where errorOf catches it. As _exit runs no destructors, closeFile itself has to remove
        // the unfinished file.
        files.writeText(2, "longer than eight bytes");
        ::_exit(errorOf([&] { files.closeFile(2); }) == 0 ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The child exits with 0 when the close raised an error and with 1 when it went through.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the close did not fail";
    EXPECT_EQ(readFile(dir / "X.LOG"), "previous log\r\n");
    EXPECT_EQ(entriesStartingWith(dir.path(), ".veldris-"), 0);
}

TEST(ReplacingFile, KeepsThePermissionBitsOfTheFileItReplaces) {
    TempDir dir;
    writeFile(dir / "OLD.LOG", "previous\r\n");
    fs::permissions(dir / "OLD.LOG", fs::perms(0640));
    FileTable files(dir.path().string());
    files.openReplacing(2, "OLD.LOG");
    files.openReplacing(3, "NEW.LOG");
    // closeAll gives up both files, so NEW.LOG still does not exist and OLD.LOG is untouched. The
    // second round shows that an abandoned attempt does not change the bits of a later one.
    files.closeAll();
    files.openReplacing(2, "OLD.LOG");
    files.openReplacing(3, "NEW.LOG");
    files.closeFile(2);
    files.closeFile(3);
    EXPECT_EQ(permsOf(dir / "OLD.LOG"), fs::perms(0640));
    // A new file gets what a plain create would give it under the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can only be read by setting another, hence the two calls above. With a mask of 022,
    // for example, the expected bits are 0644.
    EXPECT_EQ(permsOf(dir / "NEW.LOG"), fs::perms(0666 & ~mask));
}

TEST(ReplacingFile, ALinkIsFollowedToTheFileItNames) {
    TempDir dir;
    fs::create_directory(dir / "logs");
    writeFile(dir / "logs" / "real.LOG", "previous\r\n");
    // Both link texts are relative and count from the directory of the link. The second names a
    // file that does not exist yet, which the close has to create.
    fs::create_symlink("logs/real.LOG", dir / "link.LOG");
    fs::create_symlink("logs/later.LOG", dir / "dangling.LOG");
    FileTable files(dir.path().string());
    for (const char* name : {"link.LOG", "dangling.LOG"}) {
        files.openReplacing(2, name);
        // Each file gets the name of its link as content, so a mix-up of the two targets would
        // show.
        files.writeText(2, name);
        files.closeFile(2);
        // is_symlink looks at the entry itself. Putting the new file over the link's own name
        // would turn it into a regular file and leave the real log old.
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(readFile(dir / "logs" / "real.LOG"), "link.LOG");
    EXPECT_EQ(readFile(dir / "logs" / "later.LOG"), "dangling.LOG");
    // The search is in "logs", the directory of the files the links name.
    EXPECT_EQ(entriesStartingWith(dir / "logs", ".veldris-"), 0);
}

TEST(ReplacingFile, APipeIsWrittenDirectly) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.LOG").c_str(), 0644), 0);
    // Opened with O_NONBLOCK, the read end does not wait for a writer. It has to be open first, or
    // the table's open for writing would block this single thread for good.
    const int reader = ::open((dir / "pipe.LOG").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FileTable files(dir.path().string());
    files.openReplacing(2, "pipe.LOG");
    files.writeText(2, "through the pipe");
    files.endLine(2);
    files.closeFile(2);
    char buffer[64] = {};
    // The writer has already closed, but the bytes stay in the pipe as long as the read end is
    // open.
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe\r\n");
    // A rename over the pipe would have left a regular file here, and the reader would never have
    // got the text.
    EXPECT_EQ(fs::status(dir / "pipe.LOG").type(), fs::file_type::fifo);
    EXPECT_EQ(entriesStartingWith(dir.path(), ".veldris-"), 0);
}

TEST(FreshFile, IsCreatedAnewAndReadBackFromItsOwnDescriptor) {
    TempDir dir;
    writeFile(dir / "victim", "someone else's\r\n");
    // The link stands where the intermediate file is to go. An open that followed it would empty
    // "victim", so the name must be cleared and created anew.
    fs::create_symlink(dir / "victim", dir / "tmp.$$$");
    FileTable files(dir.path().string());
    files.openFresh(3, "tmp.$$$");
    EXPECT_FALSE(fs::is_symlink(dir / "tmp.$$$"));
    files.writeText(3, "a,b");
    files.endLine(3);
    files.writeText(3, "c");  // a piece not yet handed over
    // Another run's file takes the name meanwhile.
    writeFile(dir / "other", "another run\r\n");
    // From here the name leads to the other run's file, while the table's descriptor still refers
    // to its own. Opening by name again would read "another run".
    fs::rename(dir / "other", dir / "tmp.$$$");
    files.reopenForReading(3);
    // The trailing "c" had no line end and was still held, so reopenForReading must hand it over
    // before it goes back to the start.
    EXPECT_EQ(rest(files.input(3)), "a,b\r\nc");
    EXPECT_EQ(readFile(dir / "victim"), "someone else's\r\n");
    // And again from its start, for a second pass over the same records.
    files.reopenForReading(3);
    EXPECT_EQ(rest(files.input(3)), "a,b\r\nc");
    files.closeFile(3);

    // Only a file opened so can be read back.
    files.openOutput(2, "plain");
    writeFile(dir / "in", "x");
    files.openInput(1, "in");
    // Number 2 is open for plain output and 1 for input, which is the wrong mode for both. Number
    // 4 was never opened and gives a different error.
    EXPECT_EQ(errorOf([&] { files.reopenForReading(2); }), err::badFileMode);
    EXPECT_EQ(errorOf([&] { files.reopenForReading(1); }), err::badFileMode);
    EXPECT_EQ(errorOf([&] { files.reopenForReading(4); }), err::badFileNumber);
}

TEST(FreshFile, ADirectoryInItsPlaceFailsTheOpen) {
    TempDir dir;
    fs::create_directory(dir / "tmp.$$$");
    FileTable files(dir.path().string());
    // Only the fact of a failure is checked, not its number. The directory must outlive the
    // attempt to clear the name.
    EXPECT_NE(errorOf([&] { files.openFresh(3, "tmp.$$$"); }), 0);
    EXPECT_TRUE(fs::is_directory(dir / "tmp.$$$"));
}

TEST(InputFile, ASizeThatChangedWhileReadingIsAnError) {
    TempDir dir;
    writeFile(dir / "grows.DAT", "a;b\r\n");
    writeFile(dir / "shrinks.DAT", "a;b\r\nc;d\r\n");
    writeFile(dir / "stays.DAT", "a;b\r\n");
    FileTable files(dir.path().string());
    files.openInput(1, "grows.DAT");
    files.openInput(2, "shrinks.DAT");
    files.openInput(3, "stays.DAT");
    // Files 1 and 3 are read to their end, while 2 is left unread by the test.
    rest(files.input(1));
    rest(files.input(3));
    // This takes the file from 10 bytes to 5, while the append below takes the other from 5 to 10.
    // A change in either direction has to be reported.
    writeFile(dir / "shrinks.DAT", "a;b\r\n");  // emptied and written again, shorter
    std::FILE* grow = std::fopen((dir / "grows.DAT").c_str(), "ab");
    ASSERT_NE(grow, nullptr);
    std::fputs("c;d\r\n", grow);
    std::fclose(grow);
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(1); }), err::deviceIoError);
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(2); }), err::deviceIoError);
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(3); }), 0);
}

TEST(InputFile, APipeWaitsForItsWriter) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.DAT").c_str(), 0644), 0);
    // The writer comes late, once the reader (this thread) waits for it.
    const std::string reader = "self/task/" + std::to_string(::gettid());
    bool waited = false;
    std::thread writer([&] {
        // The writer opens its end only after the main thread is seen waiting. Otherwise it might
        // come first, and the test would pass without any wait.
        waited = waitUntil([&] { return waitsForPipePartner(reader); });
        const int fd = ::open((dir / "pipe.DAT").c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string data = "KOPF;1.41;spät\r\n";
        [[maybe_unused]] const auto n = ::write(fd, data.data(), data.size());
        ::close(fd);
    });
    FileTable files(dir.path().string());
    files.openInput(1, "pipe.DAT");
    const std::string read = rest(files.input(1));
    // The join comes before "waited" is read, as that plain bool is written by the other thread.
    writer.join();
    EXPECT_TRUE(waited) << "the open did not wait for the writer";
    EXPECT_EQ(read, "KOPF;1.41;spät\r\n");
    EXPECT_EQ(errorOf([&] { files.checkUnchanged(1); }), 0);
}

// The screen is shown before a read that has to wait, a pipe's that stays
// empty; a file on the disk never waits, however many blocks it has.
TEST(InputFile, OnlyAPipeThatStaysEmptyRunsTheWaitAction) {
    // The reading thread counts up while the writer thread polls the value, so it has to be
    // atomic.
    std::atomic<int> waits = 0;
    const std::function<void()> beforeWaiting = [&waits] { ++waits; };
    TempDir dir;
    // Three full buffers and 5 bytes more force several reads, the last of them short.
    writeFile(dir / "long.DAT", std::string(3 * InputFile::bufferSize + 5, 'x'));
    const int fileFd = ::open((dir / "long.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fileFd, 0);
    {
        InputFile file(fileFd, &beforeWaiting);
        EXPECT_EQ(rest(file).size(), 3 * InputFile::bufferSize + 5);
    }
    ::close(fileFd);
    EXPECT_EQ(waits, 0);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        [[maybe_unused]] const auto n = ::write(ends[1], "a;b\r\n", 5);
        // The second line is held back until the reader has found the pipe empty, which makes at
        // least one wait certain.
        waitUntil([&] { return waits > 0; });  // the reader waits for more
        [[maybe_unused]] const auto m = ::write(ends[1], "c;d\r\n", 5);
        ::close(ends[1]);
    });
    {
        // rest returns only at the end of the input, which comes once the writer has closed its
        // end.
        InputFile pipe(ends[0], &beforeWaiting);
        EXPECT_EQ(rest(pipe), "a;b\r\nc;d\r\n");
    }
    writer.join();
    ::close(ends[0]);
    // The exact count depends on timing, since the reader may also wait before the first line or
    // before the close.
    EXPECT_GE(waits, 1);
}

TEST(FileTable, SameFileByDeviceAndInode) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    writeFile(dir / "IN.DAT", "data");
    // The content equals that of IN.DAT, so a comparison by content would wrongly call the two the
    // same file.
    writeFile(dir / "OTHER.DAT", "data");
    writeFile(dir / "DATA.TXT", "data");
    fs::create_hard_link(dir / "IN.DAT", dir / "hard.LOG");
    fs::create_symlink("IN.DAT", dir / "soft.LOG");
    FileTable files(dir.path().string());
    const struct {
        std::string a;
        std::string b;
        bool same;
    } rows[] = {
        {"IN.DAT", "IN.DAT", true},
        {"IN.DAT", "./sub/../IN.DAT", true},
        {"IN.DAT", (dir / "IN.DAT").string(), true},
        {"hard.LOG", "IN.DAT", true},
        {"soft.LOG", "IN.DAT", true},
        {"data.txt", "DATA.TXT", true},  // the one name that matches without regard to case
        {"IN.DAT", "OTHER.DAT", false},
        {"IN.DAT", "sub", false},
        {"new.LOG", "new.LOG", true},  // neither exists: the same name in the same directory
        {"new.LOG", "sub/../new.LOG", true},
        {"new.LOG", "sub/new.LOG", false},
        {"new.LOG", "IN.DAT", false},
        {"nodir/new.LOG", "nodir/new.LOG", false},
    };
    // Each pair is asked both ways round, since the answer must not depend on the order. A name in
    // a directory that does not exist is not even the same as itself.
    for (const auto& row : rows) {
        EXPECT_EQ(files.sameFile(row.a, row.b), row.same) << row.a << " / " << row.b;
        EXPECT_EQ(files.sameFile(row.b, row.a), row.same) << row.b << " / " << row.a;
    }
}

}  // namespace
}  // namespace veldris
