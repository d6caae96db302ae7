// The error numbers of failures the host reports, with real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/posix/host_errors.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris {
namespace {

namespace fs = std::filesystem;
using veldris::testing::errorOf;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

constexpr int nobody = 65534;
constexpr int childSetupFailed = 250;

// The error number `action` raises when run without root's right to pass
// over file permissions: as root, in a child process that has become an
// ordinary user; otherwise right here.
int errorWithoutRoot(const std::function<void()>& action) {
    if (::geteuid() != 0) return errorOf(action);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(childSetupFailed);
        ::_exit(errorOf(action));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct HostErrorCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    bool output;
    std::string fileName;
    int expected;
    bool asOrdinaryUser = false;
};

TEST(FileErrors, OpensFailWithTheNumberOfTheHostsReason) {
    const auto nothing = [](const TempDir&) {};
    const HostErrorCase cases[] = {
        {"missing file in an existing directory", nothing, false, "none.DAT", err::fileNotFound},
        {"missing directory, input", nothing, false, "nodir/in.DAT", err::pathNotFound},
        {"missing directory, output", nothing, true, "nodir/out.LOG", err::pathNotFound},
        {"a file used as a directory", [](const TempDir& d) { writeFile(d / "plain", "x"); }, false,
         "plain/in.DAT", err::pathNotFound},
        {"a file used as a directory, output", [](const TempDir& d) { writeFile(d / "plain", "x"); }, true,
         "plain/out.LOG", err::pathNotFound},
        {"directory as input", [](const TempDir& d) { fs::create_directory(d / "LOGS"); }, false, "LOGS",
         err::pathFileAccessError},
        {"directory as output", [](const TempDir& d) { fs::create_directory(d / "LOGS"); }, true, "LOGS",
         err::pathFileAccessError},
        {"file without read permission",
         [](const TempDir& d) {
             writeFile(d / "secret.DAT", "x");
             fs::permissions(d / "secret.DAT", fs::perms::none);
         },
         false, "secret.DAT", err::pathFileAccessError, true},
        {"read-only target",
         [](const TempDir& d) {
             writeFile(d / "ro.LOG", "keep");
             fs::permissions(d / "ro.LOG", fs::perms(0444));
         },
         true, "ro.LOG", err::pathFileAccessError, true},
        {"new file in a read-only directory",
         [](const TempDir& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms(0555));
         },
         true, "ro/new.LOG", err::pathFileAccessError, true},
    };
    for (const HostErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The ordinary user must be able to reach the files.
        fs::permissions(dir.path(), fs::perms(0755));
        c.setup(dir);
        FileTable files(dir.path().string());
        const auto open = [&] {
            if (c.output)
                files.openOutput(2, c.fileName);
            else
                files.openInput(1, c.fileName);
        };
        EXPECT_EQ(c.asOrdinaryUser ? errorWithoutRoot(open) : errorOf(open), c.expected);
        // The log, which replaces its target at the close, fails the same way.
        if (c.output) {
            const auto replace = [&] { files.openReplacing(3, c.fileName); };
            EXPECT_EQ(c.asOrdinaryUser ? errorWithoutRoot(replace) : errorOf(replace), c.expected) << "replacing";
        }
    }
}

TEST(FileErrors, ReadOnlyTargetKeepsItsContent) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0777));
    writeFile(dir / "ro.LOG", "keep");
    fs::permissions(dir / "ro.LOG", fs::perms(0444));
    FileTable files(dir.path().string());
    EXPECT_EQ(errorWithoutRoot([&] { files.openOutput(2, "ro.LOG"); }), err::pathFileAccessError);
    // In a directory the user may write, a new file could take its place:
    // a file the user may not write is not replaced either.
    EXPECT_EQ(errorWithoutRoot([&] {
                  files.openReplacing(2, "ro.LOG");
                  files.closeFile(2);
              }),
              err::pathFileAccessError);
    EXPECT_EQ(veldris::testing::readFile(dir / "ro.LOG"), "keep");
}

TEST(FileErrors, AFullDiskFailsTheWriteWith61) {
    FileTable files;
    files.openOutput(2, "/dev/full");
    // Lines go over when they fill a block, and fail there.
    EXPECT_EQ(errorOf([&] { files.writeText(2, "OB960204"); }), 0);
    EXPECT_EQ(errorOf([&] { files.endLine(2); }), 0);
    int failure = 0;
    for (int i = 0; i < 2000 && failure == 0; ++i)
        failure = errorOf([&] {
            files.writeText(2, std::string(70, 'x'));
            files.endLine(2);
        });
    EXPECT_EQ(failure, err::diskFull);
    // What failed stays held: the close tries it again, fails, and still
    // frees the number.
    EXPECT_EQ(errorOf([&] { files.closeFile(2); }), err::diskFull);
    // A piece still held at the close fails the close too.
    files.openOutput(2, "/dev/full");
    files.writeText(2, "gesamt");
    EXPECT_EQ(errorOf([&] { files.flush(2); }), err::diskFull);
    EXPECT_EQ(errorOf([&] { files.closeFile(2); }), err::diskFull);
    EXPECT_NO_THROW(files.openOutput(2, "/dev/full"));
}

TEST(FileErrors, TooManyOpenFilesIs67AndLeavesTheNumberFree) {
    TempDir dir;
    writeFile(dir / "in.DAT", "x");
    FileTable files(dir.path().string());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The lowest free descriptor becomes the limit, so the next open fails.
    const int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const int inputError = errorOf([&] { files.openInput(1, "in.DAT"); });
    const int outputError = errorOf([&] { files.openOutput(2, "out.LOG"); });
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(inputError, err::tooManyFiles);
    EXPECT_EQ(outputError, err::tooManyFiles);
    EXPECT_NO_THROW(files.openInput(1, "in.DAT"));
}

// The reasons that a test cannot bring about with real files here (a disk
// error, a read-only or over-quota file system).
TEST(FileErrors, HostReasonsWithoutAFixtureMapToTheirNumbers) {
    const struct {
        int errnoValue;
        int expected;
    } rows[] = {
        {EIO, err::diskMediaError},   {EROFS, err::writeProtected}, {EDQUOT, err::diskFull},
        {ENFILE, err::tooManyFiles},  {EPERM, err::pathFileAccessError}, {ENXIO, err::deviceIoError},
        {EINVAL, err::deviceIoError},
    };
    for (const auto& row : rows) EXPECT_EQ(errorNumberForErrno(row.errnoValue), row.expected) << row.errnoValue;
}

}  // namespace
}  // namespace veldris
