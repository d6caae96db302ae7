// The displays of a real run: a terminal painted from the model, a plain
// transcript when the output is not a terminal, and none at all for a run
// that asks nothing. They write to a TerminalOutput that the host provides.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/console/display.h"
#include "platform/console/screen_painter.h"

namespace veldris {

class ScreenModel;
class TerminalOutput;

// Paints the model at most `framesPerSecond` times a second, and always on
// flush. `service` acts on noted signals; it runs at every update.
//
// A terminal smaller than the usual screen (80x25) gets a notice naming
// both sizes instead, and the program waits, in `waitForSignal`, until the
// terminal has grown; then the screen is painted and the run goes on. Keys
// typed meanwhile stay unread until then.
class TerminalDisplay : public Display {
public:
    static constexpr int framesPerSecond = 50;

    // A terminal that is gone (its output fails) stops the program with
    // exitStatus::hangup. `waitForSignal` blocks until a signal is noted
    // (a resize among them); without it a small terminal shows what fits.
    TerminalDisplay(TerminalOutput& terminal, const ScreenModel& model, std::function<void()> service,
                    std::function<void()> waitForSignal = nullptr);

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
    // Shows the notice and waits while the terminal is too small.
    void waitForRoom();
    bool hasRoom(int rows, int columns) const;

    TerminalOutput& terminal_;
    const ScreenModel& model_;
    std::function<void()> service_;
    std::function<void()> waitForSignal_;
    bool waitingForRoom_ = false;
    ScreenPainter painter_;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::size_t paintedGeneration_ = static_cast<std::size_t>(-1);
    bool paintedCursorVisible_ = false;
};

// What the program shows, as plain UTF-8 text in the order shown: each
// line end a newline, no control sequences. Clearing the screen starts a
// new line when the current one holds text, and writes nothing otherwise.
// Text goes out at line ends in blocks of at least 64 KiB (a line longer
// than two blocks in pieces) and at release, which also ends an
// unfinished last line; when and how a line input shows depends on who
// reads the transcript. A terminal that can no longer be written stops the
// program with exitStatus::hangup; a file or pipe that can no longer be
// written (its reader went away) is dropped from then on, and the run goes
// on without its commentary.
class TranscriptDisplay : public Display {
public:
    enum class Reader {
        // Another program, which may answer what it reads: everything shown
        // goes out before a key is awaited; a typed line shows as finally
        // entered, at its line end.
        Program,
        // A file or pipe kept for later while the screen is painted on the
        // terminal: text goes out in blocks and at the end only; a typed
        // line shows as finally entered.
        Keeper,
        // A person at a terminal that cannot paint: everything goes out
        // before a key is awaited, typed keys at once, and an erased key is
        // rubbed out with backspace, blank, backspace.
        Terminal,
    };

    // `noted` (Display::updateWaitsFor), when the host has it, counts the
    // signals that `service` has yet to act on.
    TranscriptDisplay(TerminalOutput& output, Reader reader, std::function<void()> service,
                      const std::atomic<unsigned>* noted = nullptr)
        : output_(output), reader_(reader), service_(std::move(service)), noted_(noted) {}

    void textWritten(std::string_view bytes) override;
    void lineEnded() override;
    void lineWritten(std::string_view bytes) override;
    void screenCleared() override;
    void keyEchoed(std::string_view bytes) override;
    void byteErased() override;
    void update() override;
    void flush() override;
    void release() noexcept override;
    const std::atomic<unsigned>* updateWaitsFor() const override;

private:
    void send();
    void takeTypedLine();
    [[gnu::noinline]] void textThenLineEnd(std::string_view bytes);
    // Room for `most` bytes behind the text waiting, where they are then
    // written and taken in by held().
    char* room(std::size_t most) {
        if (storeSize_ - waiting_ < most) grow(most);
        return store_.get() + waiting_;
    }
    void grow(std::size_t most);
    // Sets lineRoomEnd_ anew after the store, the typed bytes or dropped_
    // changed.
    void settleLineRoom();
    void held(const char* end) { waiting_ = static_cast<std::size_t>(end - store_.get()); }
    void hold(std::string_view bytes);
    void holdDisplayForm(std::string_view bytes);
    std::string_view waiting() const { return {store_.get(), waiting_}; }

    TerminalOutput& output_;
    Reader reader_;
    std::function<void()> service_;
    const std::atomic<unsigned>* noted_;
    // The text waiting to go out: the first waiting_ bytes of store_.
    std::unique_ptr<char[]> store_;
    std::size_t storeSize_ = 0;
    std::size_t waiting_ = 0;
    std::size_t typedStart_ = 0;  // where the typed bytes of a line input start in the text waiting
    std::string typed_;           // a line input's bytes, held until its line end
    bool lineHasText_ = false;    // the current line holds text (written or not)
    bool dropped_ = false;        // a write failed: nothing more is kept or sent
    // The end the text waiting may reach with a line and its line end taken
    // at once (lineWritten): below a block and within the store, while no
    // typed bytes are held and nothing is dropped; 0 otherwise.
    std::size_t lineRoomEnd_ = 0;
};

// Shows nothing: a run that asks nothing and whose screen nobody reads. It
// only acts on noted signals, at every update, so that such a run still
// stops at once.
class QuietDisplay : public Display {
public:
    explicit QuietDisplay(std::function<void()> service, const std::atomic<unsigned>* noted = nullptr)
        : service_(std::move(service)), noted_(noted) {}
    void update() override {
        if (service_) service_();
    }
    void flush() override { update(); }
    const std::atomic<unsigned>* updateWaitsFor() const override { return service_ ? noted_ : nullptr; }

private:
    std::function<void()> service_;
    const std::atomic<unsigned>* noted_;
};

// Two displays at once: the terminal painted, and a transcript kept.
class DisplayPair : public Display {
public:
    DisplayPair(Display& first, Display& second) : first_(first), second_(second) {}

    void textWritten(std::string_view bytes) override {
        first_.textWritten(bytes);
        second_.textWritten(bytes);
    }
    void lineEnded() override {
        first_.lineEnded();
        second_.lineEnded();
    }
    void screenCleared() override {
        first_.screenCleared();
        second_.screenCleared();
    }
    void keyEchoed(std::string_view bytes) override {
        first_.keyEchoed(bytes);
        second_.keyEchoed(bytes);
    }
    void byteErased() override {
        first_.byteErased();
        second_.byteErased();
    }
    void update() override {
        first_.update();
        second_.update();
    }
    void flush() override {
        first_.flush();
        second_.flush();
    }
    void repaint() override {
        first_.repaint();
        second_.repaint();
    }
    void suspend() noexcept override {
        first_.suspend();
        second_.suspend();
    }
    void release() noexcept override {
        first_.release();
        second_.release();
    }

private:
    Display& first_;
    Display& second_;
};

}  // namespace veldris
