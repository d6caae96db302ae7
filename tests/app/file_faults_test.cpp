// The operator's files on their last mile, with the real program: a data
// file rewritten while it is read, a stop while the log is synced, a sync of
// the directory or a mode change that fails, a current directory deeper
// than PATH_MAX, a link to an intermediate file not there yet; and the line
// that follows every stop on a file, naming it and why. The moments and the
// failures of the host come from a preloaded library (file_calls_shim.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "piped_run.h"
#include "program_process.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

const std::string keys = "\r3\r35\rn0";  // help screen, group 3, 35 per page, no form feed, margin 0
const std::string shim = std::string("LD_PRELOAD=") + VELDRIS_FILE_CALLS_SHIM;

std::string sample() { return readFile(sourcePath("data/OB960204.DAT")); }
std::string sampleLog() { return readFile(sourcePath("data/04029603.LOG")); }

// A contest of `contacts` contacts whose call signs begin with `prefix`.
std::string contest(const std::string& prefix, int contacts) {
    std::string data =
        "KOPF;1.41;Test\r\n"
        "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";
    for (int i = 1; i <= contacts; ++i)
        data += "19960203;1403;" + prefix + std::to_string(i % 1000) + ";59;" + std::to_string(i) +
                ";59;9;SSB;JO40VH;" + std::to_string(i % 700) + ";1;E;;;\r\n";
    return data;
}

// A run with piped keys whose environment holds `environment` ("NAME=value",
// shell-quoted where it needs to be) beside the test's own.
PipedRun runWith(const fs::path& dir, const std::vector<std::string>& environment, const std::string& arguments) {
    std::string prefix;
    for (const std::string& e : environment) prefix += e + " ";
    return runPiped(dir, arguments, keys, prefix);
}

bool newFileLeftBeside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".veldris-")) return true;
    return false;
}

TEST(FileFaults, ADataFileRewrittenWithTheSameSizeWhileItIsReadStopsWithoutALog) {
    // Several read blocks long; the rewrite comes after the first.
    const std::string before = contest("QQ3C", 5000);
    const std::string after = contest("QQ4D", 5000);
    ASSERT_EQ(before.size(), after.size());
    for (const std::string mode : {"", ":truncate"}) {
        SCOPED_TRACE(mode.empty() ? "saved in place" : "emptied and written again");
        TempDir dir;
        writeFile(dir / "OB.DAT", before);
        writeFile(dir / "NEW.DAT", after);
        writeFile(dir / "X.LOG", "earlier log\r\n");
        // Saved an hour ago, as a logger's file is at a run.
        fs::last_write_time(dir / "OB.DAT", fs::last_write_time(dir / "OB.DAT") - std::chrono::hours(1));
        const PipedRun r = runWith(
            dir.path(), {shim, "VELDRIS_SHIM_REWRITE='" + (dir / "OB.DAT").string() + ":" + (dir / "NEW.DAT").string() + mode + "'"},
            "OB.DAT X.LOG");
        EXPECT_EQ(readFile(dir / "OB.DAT"), after) << "the shim did not rewrite the data file";
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.transcript.find("\nLesefehler: Datei OB.DAT ist nicht vollständig gelesen!\n"
                                    "Quelldatei OB.DAT: während des Lesens verändert\n"),
                  std::string::npos)
            << r.transcript.substr(r.transcript.size() > 1500 ? r.transcript.size() - 1500 : 0);
        EXPECT_EQ(readFile(dir / "X.LOG"), "earlier log\r\n");
    }
}

// A caller that sees the signal believes the earlier log intact: a stop noted
// while the new one is synced, or before it is renamed, must keep it.
TEST(FileFaults, AStopWhileTheLogIsSyncedKeepsTheEarlierLog) {
    for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        writeFile(dir / "X.LOG", "earlier log\r\n");
        Pipe keyPipe;
        OpenFile sink("/dev/null", O_WRONLY);
        ProcessOptions options(dir.path(), {"OB.DAT", "X.LOG"});
        options.input = keyPipe.read;
        options.output = sink.fd;
        options.error = sink.fd;
        options.environment = {shim, "VELDRIS_SHIM_SLOW_FSYNC=" + (dir / "syncing").string()};
        ProgramProcess run(options);
        keyPipe.send(keys);
        ASSERT_TRUE(ProgramProcess::waitFor([&] { return fs::exists(dir / "syncing"); })) << "no sync of the log";
        run.signal(signo);
        ASSERT_TRUE(run.waitEnd());
        EXPECT_EQ(run.endSignal(), signo) << "exit status " << run.exitStatus();
        EXPECT_EQ(readFile(dir / "X.LOG"), "earlier log\r\n");
        EXPECT_FALSE(newFileLeftBeside(dir.path()));
    }
}

// The log has its name, but the disk did not confirm the new entry: a
// power loss may still undo it.
TEST(FileFaults, AFailedSyncOfTheDirectoryIsAWriteFailure) {
    TempDir dir;
    writeFile(dir / "OB.DAT", sample());
    writeFile(dir / "X.LOG", "earlier log\r\n");
    const PipedRun r = runWith(dir.path(), {shim, "VELDRIS_SHIM_DIR_FSYNC_ERRNO=" + std::to_string(EIO)}, "OB.DAT X.LOG");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.transcript.find("Schreibfehler: Datei X.LOG ist nicht vollständig geschrieben!\n"
                                "Zieldatei X.LOG: Eintrag im Verzeichnis nicht sicher auf dem Datenträger\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos);
    EXPECT_EQ(readFile(dir / "X.LOG"), sampleLog());
    EXPECT_FALSE(newFileLeftBeside(dir.path()));
}

// Every stop on a file: its message as it always was, then the file that
// failed, by its part in the run, and the host's reason.
TEST(FileFaults, EveryStopOnAFileNamesTheFileAndWhy) {
    const auto fileError = [](const std::string& source, const std::string& target) {
        return "Dateie(n) " + source + " nicht gefunden und/oder " + target + " nicht generierbar!";
    };
    struct Row {
        std::string name;
        std::vector<std::string> environment;
        std::string source, target;
        std::string message;
        std::string why;
    };
    const std::vector<Row> rows = {
        {"a missing data file", {}, "FEHLT.DAT", "X.LOG", fileError("FEHLT.DAT", "X.LOG"),
         "Quelldatei FEHLT.DAT: nicht gefunden"},
        {"a data file in a missing directory", {}, "fehlt/OB.DAT", "X.LOG", fileError("fehlt/OB.DAT", "X.LOG"),
         "Quelldatei fehlt/OB.DAT: Verzeichnis nicht gefunden"},
        {"a directory as the data file", {}, "DIR.DAT", "X.LOG", fileError("DIR.DAT", "X.LOG"),
         "Quelldatei DIR.DAT: ist ein Verzeichnis"},
        {"a log in a missing directory", {}, "OB.DAT", "fehlt/X.LOG", fileError("OB.DAT", "fehlt/X.LOG"),
         "Zieldatei fehlt/X.LOG: Verzeichnis nicht gefunden"},
        {"a directory as the log", {}, "OB.DAT", "DIR.LOG", fileError("OB.DAT", "DIR.LOG"),
         "Zieldatei DIR.LOG: ist ein Verzeichnis"},
        {"a read-only log", {shim, "VELDRIS_SHIM_OPEN_ERRNO=X.LOG:" + std::to_string(EACCES)}, "OB.DAT", "X.LOG",
         fileError("OB.DAT", "X.LOG"), "Zieldatei X.LOG: schreibgeschützt"},
        {"a drive not ready", {shim, "VELDRIS_SHIM_OPEN_ERRNO=X.LOG:" + std::to_string(ENOMEDIUM)}, "OB.DAT",
         "X.LOG", fileError("OB.DAT", "X.LOG"), "Zieldatei X.LOG: Laufwerk nicht bereit"},
        // The mode of the new file beside the log: the log is named, not the data file.
        {"a mode change that fails", {shim, "VELDRIS_SHIM_FCHMOD_ERRNO=" + std::to_string(EPERM)}, "OB.DAT",
         "X.LOG", fileError("OB.DAT", "X.LOG"), "Zieldatei X.LOG: Zugriffsrechte nicht übertragbar"},
        {"an intermediate file that is a directory", {}, "OB.DAT", "X.LOG", "Zwischendatei tmp.$$$ nicht generierbar!",
         "Zwischendatei tmp.$$$: ist ein Verzeichnis"},
        // Another user's tmp.$$$ in a directory that is not ours: the reason
        // is the removal that was refused, not the name that is taken.
        {"an old intermediate file that may not be removed",
         {shim, "VELDRIS_SHIM_UNLINK_ERRNO='tmp.$$$:" + std::to_string(EACCES) + "'"}, "OB.DAT", "X.LOG",
         "Zwischendatei tmp.$$$ nicht generierbar!", "Zwischendatei tmp.$$$: Zugriff verweigert"},
        {"a full disk", {}, "OB.DAT", "/dev/full", "Schreibfehler: Datei /dev/full ist nicht vollständig geschrieben!",
         "Zieldatei /dev/full: Datenträger voll"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        writeFile(dir / "X.LOG", "earlier log\r\n");
        fs::create_directory(dir / "DIR.DAT");
        fs::create_directory(dir / "DIR.LOG");
        if (row.why.ends_with("ist ein Verzeichnis") && row.message.starts_with("Zwischendatei"))
            fs::create_directory(dir / "tmp.$$$");
        if (row.why.ends_with("Zugriff verweigert")) writeFile(dir / "tmp.$$$", "another user's\r\n");
        const PipedRun r = runWith(dir.path(), row.environment, row.source + " " + row.target);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.transcript.find(row.message + "\n" + row.why + "\n"), std::string::npos) << r.transcript;
        EXPECT_EQ(readFile(dir / "X.LOG"), "earlier log\r\n");
        EXPECT_FALSE(newFileLeftBeside(dir.path()));
    }
}

// A name not there yet that is a link stands for the file it leads to: the
// run's own tmp.$$$ would otherwise replace the log at the next run.
TEST(FileFaults, ALogLinkedToAnIntermediateFileNotYetThereIsRefused) {
    for (const std::string link : {"tmp.$$$", "sub/../tmp.$$$"}) {
        SCOPED_TRACE(link);
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        fs::create_directory(dir / "sub");
        fs::create_symlink(link, dir / "X.LOG");
        const PipedRun r = runWith(dir.path(), {}, "OB.DAT X.LOG");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.transcript.find("Zieldatei X.LOG nicht erlaubt: sie ist die Zwischendatei tmp.$$$!\n"),
                  std::string::npos)
            << r.transcript;
        EXPECT_FALSE(fs::exists(dir / "tmp.$$$"));
        EXPECT_EQ(fs::read_symlink(dir / "X.LOG"), link);
    }
}

// A directory whose absolute name is longer than PATH_MAX, reached and
// cleared one level at a time (no call of the host takes its whole name).
class DeepDirectory {
public:
    explicit DeepDirectory(const fs::path& top) {
        fds_.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int level = 0; level < levels; ++level) {
            ::mkdirat(fds_.back(), part.c_str(), 0755);
            fds_.push_back(::openat(fds_.back(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    ~DeepDirectory() {
        const int deepest = fds_.back();
        for (const std::string& name : names()) ::unlinkat(deepest, name.c_str(), 0);
        for (std::size_t i = fds_.size() - 1; i > 0; --i) {
            ::close(fds_[i]);
            ::unlinkat(fds_[i - 1], part.c_str(), AT_REMOVEDIR);
        }
        ::close(fds_.front());
    }
    bool ready() const { return fds_.back() >= 0; }
    int fd() const { return fds_.back(); }

    void write(const std::string& name, const std::string& bytes) const {
        const int out = ::openat(fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return;
        [[maybe_unused]] const ssize_t n = ::write(out, bytes.data(), bytes.size());
        ::close(out);
    }
    std::string read(const std::string& name) const {
        std::string bytes;
        const int in = ::openat(fd(), name.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t n; in >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
        if (in >= 0) ::close(in);
        return bytes;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        const int copy = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* d = ::fdopendir(copy)) {
            while (const dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") found.emplace_back(e->d_name);
            ::closedir(d);
        }
        return found;
    }

    static constexpr int levels = 24;
    const std::string part = std::string(200, 'd');

private:
    std::vector<int> fds_;
};

TEST(FileFaults, ACurrentDirectoryDeeperThanPathMaxIsWorkedIn) {
    TempDir top;
    {
        DeepDirectory deep(top.path());
        ASSERT_TRUE(deep.ready());
        static_assert(DeepDirectory::levels * 201 > PATH_MAX);
        deep.write("OB.DAT", sample());
        deep.write("keys.in", keys);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::openat(deep.fd(), "keys.in", O_RDONLY);
            const int out = ::openat(deep.fd(), "run.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::fchdir(deep.fd()) != 0 || in < 0 || out < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(VELDRIS_BINARY, VELDRIS_BINARY, "OB.DAT", "X.LOG", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << deep.read("run.txt");
        EXPECT_EQ(deep.read("X.LOG"), sampleLog());
        EXPECT_FALSE(deep.read("tmp.$$$").empty());
    }
}

}  // namespace
}  // namespace veldris::testing
