// Runs a program in a new pseudo-terminal of the given size, as a person at
// a terminal would: the keys are typed once the program has put the
// terminal in raw mode (so none is echoed or turned into a line), and
// everything the program paints is read and dropped as fast as it comes.
//
//     pty_run <rows> <columns> <keys> <program> [arguments...]
//
// The keys are taken as they are written, with \r, \n, \e and \\ standing
// for CR, LF, Escape and a backslash. The exit status is the program's (128
// + the signal when a signal ended it); the number of bytes painted goes
// to standard error.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string unescape(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s != '\\' || s[1] == '\0') {
            out += *s;
            continue;
        }
        switch (*++s) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 'e': out += '\x1b'; break;
            default: out += *s; break;
        }
    }
    return out;
}

// Whether the program has left the terminal's line mode. On Linux the
// master side reports the terminal's mode.
bool inRawMode(int master) {
    termios mode{};
    return ::tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: pty_run <rows> <columns> <keys> <program> [arguments...]\n");
        return 2;
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(std::atoi(argv[1]));
    size.ws_col = static_cast<unsigned short>(std::atoi(argv[2]));
    const std::string keys = unescape(argv[3]);

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("pty_run: forkpty");
        return 2;
    }
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::execv(argv[4], argv + 4);
        std::perror("pty_run: exec");
        ::_exit(127);
    }

    bool typed = keys.empty();
    long long painted = 0;
    char buffer[1 << 16];
    for (;;) {
        if (!typed && inRawMode(master)) {
            std::size_t done = 0;
            while (done < keys.size()) {
                const ssize_t n = ::write(master, keys.data() + done, keys.size() - done);
                if (n > 0) done += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
            }
            typed = true;
        }
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, typed ? -1 : 1) < 0 && errno != EINTR) break;
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) painted += n;
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;  // EIO: the program closed the terminal
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "pty_run: %lld bytes painted\n", painted);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
