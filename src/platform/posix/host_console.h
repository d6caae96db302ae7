// The console of a real run, over the process's standard input and output.
//
// Each side is a terminal or not. A terminal input is read in raw mode and
// decoded (key_decoder.h); other input is read as piped bytes. A terminal
// output is painted from the screen model; other output gets a plain
// transcript (displays.h). With keys from a terminal and the output going
// elsewhere, the screen is painted on the terminal (/dev/tty) as well. A
// terminal that cannot paint (TERM=dumb) gets the transcript instead. The
// terminal is handed back as it was on every way out: close() (or the
// destructor) paints the final screen, leaves it visible, and puts the
// cursor below it.
#pragma once

#include <memory>

#include "platform/console/console.h"
#include "platform/console/display_choice.h"

namespace veldris {

class Display;
class KeySource;
class ScreenModel;
class Terminal;

class HostConsole {
public:
    // `use` (display_choice.h): a help request shows its screen as a
    // transcript when the output is not a terminal, leaves the terminal
    // alone and takes the key it waits for as given; a batch run touches
    // neither the terminal nor the input and shows nothing.
    // Throws ProgramStop{exitStatus::startFailure} when the terminal cannot
    // be set up; whatever was changed by then is put back first.
    explicit HostConsole(int inputFd = 0, int outputFd = 1, ConsoleUse use = ConsoleUse::Dialogue);

    // The standard output is a terminal (and so is read by a person).
    bool outputIsTerminal() const { return outputIsTerminal_; }
    ~HostConsole();
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;

    Console& console() { return *console_; }
    ScreenModel& screen() { return *screen_; }

    // Paints the final screen and restores the terminal and the signal
    // handlers. Safe to call more than once; never throws.
    void close() noexcept;

private:
    // Acts on the signals noted since the last call: a stop signal throws
    // ProgramStop, Ctrl+Z suspends, a resize or resume repaints.
    void serviceSignals();
    void suspend();
    void releaseTerminal() noexcept;

    bool closed_ = false;
    bool outputIsTerminal_ = false;
    int ttyFd_ = -1;  // /dev/tty, opened to paint on when the output is elsewhere
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Terminal> transcriptOutput_;
    std::unique_ptr<ScreenModel> screen_;
    std::unique_ptr<Display> painted_;
    std::unique_ptr<Display> transcript_;
    std::unique_ptr<Display> pair_;
    Display* display_ = nullptr;
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<Console> console_;
};

}  // namespace veldris
