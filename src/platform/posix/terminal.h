// The host's terminal: its mode (raw while the program runs), its size,
// and writes to it. Only this file and terminal.cpp touch termios.
#pragma once

#include <termios.h>

#include <string_view>

#include "platform/console/terminal_output.h"

namespace veldris {

class Terminal : public TerminalOutput {
public:
    // `modeFd` is the terminal whose mode is changed (the input, when it is
    // a terminal), or -1; `outputFd` is where the screen is painted.
    Terminal(int modeFd, int outputFd) : modeFd_(modeFd), outputFd_(outputFd) {}
    ~Terminal() override { leaveRaw(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Keys one at a time, no echo, no line editing; output as it was;
    // keys typed ahead are kept (the mode changes only after pending output);
    // Ctrl+C and Ctrl+Z still raise their signals. False when it failed.
    bool enterRaw();
    // Puts the saved mode back; harmless when not raw.
    void leaveRaw() noexcept;

    // The rows and columns of the output terminal (or, failing that, of the
    // input terminal), false when neither tells them.
    bool size(int& rows, int& columns) const override;

    // Writes all bytes to the output; false when it is gone.
    bool write(std::string_view bytes) noexcept override;

private:
    int modeFd_;
    int outputFd_;
    termios saved_{};
    bool raw_ = false;
};

}  // namespace veldris
