// The host's terminal: its mode (raw while the program runs), its size,
// and writes to it. Only this file and terminal.cpp touch termios.
#pragma once

#include <termios.h>

#include <string_view>

namespace veldris {

class Terminal {
public:
    // `modeFd` is the terminal whose mode is changed (the input, when it is
    // a terminal), or -1; `outputFd` is where the screen is painted.
    Terminal(int modeFd, int outputFd) : modeFd_(modeFd), outputFd_(outputFd) {}
    ~Terminal() { leaveRaw(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Keys one at a time, no echo, no line editing, no output processing;
    // keys typed ahead are kept (the mode changes only after pending output);
    // Ctrl+C and Ctrl+Z still raise their signals. False when it failed.
    bool enterRaw();
    // Puts the saved mode back; harmless when not raw.
    void leaveRaw() noexcept;
    bool raw() const { return raw_; }

    // The terminal's rows and columns, false when it tells none.
    bool size(int& rows, int& columns) const;

    // Writes all bytes. A terminal that is gone (hung up) stops the
    // program with exitStatus::hangup.
    void write(std::string_view bytes);
    // Writes what it can and never fails (the way out).
    void writeQuietly(std::string_view bytes) noexcept;

private:
    int modeFd_;
    int outputFd_;
    termios saved_{};
    bool raw_ = false;
};

// Writes all bytes to a descriptor, retrying after interruptions and short
// writes; false when the descriptor fails.
bool writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace veldris
