// Where a display's bytes go: the host's terminal, or whatever takes the
// standard output when it is no terminal. The host provides it; the
// displays only write to it and ask its size.
#pragma once

#include <string_view>

namespace veldris {

class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;

    // Writes all bytes; false when the output is gone (a terminal hung up,
    // a pipe nobody reads any more).
    virtual bool write(std::string_view bytes) noexcept = 0;
    // The terminal's rows and columns; false when it tells none.
    virtual bool size(int& rows, int& columns) const = 0;
};

}  // namespace veldris
