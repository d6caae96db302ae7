// The screen model shown in a Windows console: its cells written with
// WriteConsoleOutputW, each byte as the Unicode character of its CP437
// glyph (so it shows right under any console code page), light grey on
// black. Like the terminal display it keeps what the console shows and
// writes only the cells that changed, at most `framesPerSecond` times a
// second and always on flush. The screen is the console window's area as
// it was when the program started (or after a change of its size).
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/console/display.h"

namespace veldris {

class ScreenModel;

// The cells of one row that differ from what the console shows, as the
// first and last column (1-based); nothing when the row is unchanged.
struct ChangedSpan {
    int first;
    int last;
    friend bool operator==(const ChangedSpan&, const ChangedSpan&) = default;
};
std::optional<ChangedSpan> changedSpan(const ScreenModel& model, int row, const wchar_t* shown, int columns);

class CellDisplay : public Display {
public:
    static constexpr int framesPerSecond = 50;
    static constexpr WORD attributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;  // light grey on black

    // A console that fails (it went away) stops the program with
    // exitStatus::hangup.
    CellDisplay(HANDLE output, const ScreenModel& model, std::function<void()> service);

    void update() override;
    void flush() override;
    // Takes the window's position and size anew and writes every cell.
    void repaint() override;
    // The final frame; the cursor shown as it was at the start, at the
    // start of the row below the last row that shows anything.
    void release() noexcept override;

private:
    void paint();
    // The window's top-left cell and size; false when the console fails.
    bool takeWindow();

    HANDLE output_;
    const ScreenModel& model_;
    std::function<void()> service_;
    CONSOLE_CURSOR_INFO savedCursor_{};
    bool cursorSaved_ = false;
    COORD origin_{0, 0};
    int rows_ = 0;     // painted rows and columns: what fits of the model
    int columns_ = 0;
    int windowRows_ = 0;
    int windowColumns_ = 0;
    int bufferRows_ = 0;
    std::vector<wchar_t> shown_;  // what the console shows, row by row
    bool valid_ = false;
    bool cursorVisible_ = true;
    COORD cursor_{-1, -1};
    std::chrono::steady_clock::time_point lastFrame_{};
    std::size_t paintedGeneration_ = static_cast<std::size_t>(-1);
    bool paintedCursorVisible_ = false;
};

}  // namespace veldris
