// The real program as a child process whose standard streams, inherited
// signal dispositions and limits the test chooses, watched from outside:
// whether it exited or died of a signal, and when.
//
//     Pipe keys;
//     ProcessOptions options(dir.path(), {"A.DAT", "B.LOG"});
//     options.input = keys.read;
//     ProgramProcess run(options);
//     keys.send("\r3\r35\rn0");
//     ASSERT_TRUE(run.waitEnd());
//     EXPECT_EQ(run.exitStatus(), 0);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace veldris::testing {

using namespace std::chrono_literals;

// A pipe whose ends are closed on exec (a child gets only the end it is
// handed as a standard stream) and when the object goes.
class Pipe {
public:
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(write, bytes.data(), bytes.size());
            if (n <= 0) throw std::runtime_error("write to a pipe failed");
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void closeRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }

    int read = -1;
    int write = -1;
};

struct ProcessOptions {
    static constexpr int closed = -1;
    ProcessOptions(std::filesystem::path dir, std::vector<std::string> arguments)
        : dir(std::move(dir)), arguments(std::move(arguments)) {}

    std::filesystem::path dir;
    std::vector<std::string> arguments;
    int input = closed;   // the descriptors that become 0, 1 and 2
    int output = closed;
    int error = closed;
    std::vector<int> ignoredSignals;        // SIG_IGN when the program starts
    std::optional<rlim_t> fileSizeLimit;    // RLIMIT_FSIZE, as prlimit --fsize sets it
    std::vector<std::string> environment;   // "NAME=value", beside the test's own
};

class ProgramProcess {
public:
    explicit ProgramProcess(const ProcessOptions& options) {
        std::vector<std::string> argv = {VELDRIS_BINARY};
        argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> env = options.environment;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            const int streams[3] = {options.input, options.output, options.error};
            for (int fd = 0; fd < 3; ++fd) {
                if (streams[fd] == ProcessOptions::closed) ::close(fd);
                else if (::dup2(streams[fd], fd) != fd) ::_exit(126);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int signo = 1; signo < NSIG; ++signo) ::signal(signo, SIG_DFL);
            for (const int signo : options.ignoredSignals) ::signal(signo, SIG_IGN);
            if (options.fileSizeLimit) {
                const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
            }
            if (::chdir(options.dir.c_str()) != 0) ::_exit(126);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
    }
    // Kills the program if it still runs.
    ~ProgramProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            reap(true);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() { return !reap(false); }
    void signal(int signo) const { ::kill(pid_, signo); }

    // Waits for the program to end; false when it still runs after `timeout`.
    bool waitEnd(std::chrono::milliseconds timeout = 30s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!reap(false)) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Waits until `condition` holds; false when it does not within `timeout`.
    template <class Condition>
    static bool waitFor(Condition condition, std::chrono::milliseconds timeout = 30s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // After the end: the exit status (-1 when a signal ended it) and the
    // signal (0 when it exited).
    int exitStatus() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    int endSignal() const { return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

private:
    bool reap(bool block) {
        if (ended_) return true;
        if (::waitpid(pid_, &status_, block ? 0 : WNOHANG) != pid_) return false;
        ended_ = true;
        return true;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// A descriptor open on a file, closed on exec and when the object goes.
class OpenFile {
public:
    OpenFile(const std::filesystem::path& path, int flags) : fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    }
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
};

}  // namespace veldris::testing
