// The console of a real run, over the process's standard input and output.
//
// Each side is a console or not. Console input is read as key events, other
// input as piped bytes (console_input.h). Console output is painted from the
// screen model as cells (cell_display.h); other output gets the plain
// transcript (displays.h). With keys from the console and the output going
// elsewhere, the screen is painted on the console (CONOUT$) as well. The
// console's input mode and cursor are handed back as they were on every way
// out: close() (or the destructor) paints the final screen, leaves it
// visible, and puts the cursor below it.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/console/console.h"
#include "platform/console/display_choice.h"
#include "platform/console/terminal_output.h"

namespace veldris {

class Display;
class KeySource;
class ScreenModel;

// Where the transcript goes when the output is no console: a pipe or a file.
class HandleOutput : public TerminalOutput {
public:
    explicit HandleOutput(HANDLE output) : output_(output) {}
    bool write(std::string_view bytes) noexcept override;
    bool size(int&, int&) const override { return false; }

private:
    HANDLE output_;
};

class HostConsole {
public:
    // `inputFd` and `outputFd` are C runtime descriptors (0 and 1: the
    // standard input and output). `use` (display_choice.h): a help request
    // shows its screen as a transcript when the output is not a console,
    // leaves the console alone and takes the key it waits for as given; a
    // batch run touches neither the console nor the input and shows nothing.
    // Throws ProgramStop{exitStatus::startFailure} when the console cannot
    // be set up; whatever was changed by then is put back first.
    explicit HostConsole(int inputFd = 0, int outputFd = 1, ConsoleUse use = ConsoleUse::Dialogue);

    // The standard output is a console (and so is read by a person).
    bool outputIsTerminal() const { return outputIsConsole_; }
    ~HostConsole();
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;

    Console& console() { return *console_; }
    ScreenModel& screen() { return *screen_; }

    // Paints the final screen and restores the console's input mode, its
    // cursor and the control handler. Safe to call more than once; never
    // throws.
    void close() noexcept;

private:
    // Acts on what was noted since the last call: a control event throws
    // ProgramStop, a changed window size repaints.
    void service();
    void releaseConsole() noexcept;

    bool closed_ = false;
    bool outputIsConsole_ = false;
    HANDLE input_;
    HANDLE output_;
    HANDLE consoleOutput_ = INVALID_HANDLE_VALUE;  // CONOUT$, to paint on when the output is elsewhere
    DWORD savedInputMode_ = 0;
    bool inputModeSet_ = false;
    bool resized_ = false;
    std::unique_ptr<HandleOutput> transcriptOutput_;
    std::unique_ptr<ScreenModel> screen_;
    std::unique_ptr<Display> painted_;
    std::unique_ptr<Display> transcript_;
    std::unique_ptr<Display> pair_;
    Display* display_ = nullptr;
    std::unique_ptr<KeySource> keys_;
    std::unique_ptr<Console> console_;
};

}  // namespace veldris
