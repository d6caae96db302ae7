#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/write_all.h"

namespace veldris {

namespace {

// The mode change waits for pending output, and a signal may break the wait
// off (the handlers do not restart calls); it is tried again.
int setMode(int fd, const termios& mode) {
    int result;
    do {
        result = ::tcsetattr(fd, TCSADRAIN, &mode);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

bool Terminal::enterRaw() {
    if (modeFd_ < 0) return true;
    if (!raw_ && ::tcgetattr(modeFd_, &saved_) != 0) return false;
    termios mode = saved_;
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // Output processing stays on: the painter positions every run of cells
    // itself, and a transcript or another program sharing the terminal
    // (veldris | tee) keeps its line ends.
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    mode.c_lflag |= ISIG | NOFLSH;  // Ctrl+C and Ctrl+Z discard neither keys nor output
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    mode.c_cc[VQUIT] = _POSIX_VDISABLE;  // no core dump past the restore
    if (setMode(modeFd_, mode) != 0) return false;
    raw_ = true;
    return true;
}

void Terminal::leaveRaw() noexcept {
    if (!raw_) return;
    setMode(modeFd_, saved_);
    raw_ = false;
}

bool Terminal::size(int& rows, int& columns) const {
    winsize ws{};
    for (const int fd : {outputFd_, modeFd_}) {
        if (fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            rows = ws.ws_row;
            columns = ws.ws_col;
            return true;
        }
    }
    return false;
}

bool Terminal::write(std::string_view bytes) noexcept { return writeAll(outputFd_, bytes) == 0; }

}  // namespace veldris
