// The two displays of a real run: a terminal painted from the model, and a
// plain transcript when the output is not a terminal. Both write to a
// TerminalOutput that the host provides.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/console/display.h"
#include "platform/console/screen_painter.h"

namespace veldris {

class ScreenModel;
class TerminalOutput;

// Paints the model at most `framesPerSecond` times a second, and always on
// flush. `service` acts on noted signals; it runs at every update.
class TerminalDisplay : public Display {
public:
    static constexpr int framesPerSecond = 50;

    // A terminal that is gone (its output fails) stops the program with
    // exitStatus::hangup.
    TerminalDisplay(TerminalOutput& terminal, const ScreenModel& model, std::function<void()> service);

    void update() override;
    void flush() override;

    // Clears the terminal and paints every cell.
    void repaint() override;
    // Both paint the final frame and send the bytes that hand the terminal
    // back; a repaint takes it over again after a suspend.
    void suspend() noexcept override { release(); }
    void release() noexcept override;

private:
    void paint();

    TerminalOutput& terminal_;
    const ScreenModel& model_;
    std::function<void()> service_;
    ScreenPainter painter_;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::size_t paintedGeneration_ = static_cast<std::size_t>(-1);
    bool paintedCursorVisible_ = false;
};

// What the program shows, as plain UTF-8 text in the order shown: each
// line end a newline, no control sequences. Clearing the screen starts a
// new line when the current one holds text, and writes nothing otherwise.
// An erased byte is taken back while it is still in the unwritten part of
// the line. Text goes out at line ends in blocks, on flush, and at release,
// which also ends an unfinished last line. An output nobody reads any more
// stops the program with exitStatus::hangup.
class TranscriptDisplay : public Display {
public:
    TranscriptDisplay(TerminalOutput& output, std::function<void()> service)
        : output_(output), service_(std::move(service)) {}

    void textWritten(std::string_view bytes) override;
    void lineEnded() override;
    void screenCleared() override;
    void byteErased() override;
    void update() override;
    void flush() override;
    void release() noexcept override;

private:
    void send();

    TerminalOutput& output_;
    std::function<void()> service_;
    std::string pending_;
    std::size_t lineStart_ = 0;  // where the current line starts in pending_
    bool lineHasText_ = false;   // the current line holds text (written or not)
};

}  // namespace veldris
