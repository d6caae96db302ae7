/*
 * Picks the displays and the key source from what the two descriptors are and the requested use,
 * then builds them around one screen model. The constructor installs the signal handlers before
 * raw mode, and both before any display or key source exists. Displays and descriptor-backed keys
 * get a callback to serviceSignals(), which turns noted signals into a throw, a suspension or a
 * repaint on the thread that uses the console. Failed construction, close() and the destructor all
 * end in releaseTerminal().
 */
#include "platform/posix/host_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "platform/console/displays.h"
#include "platform/console/key_source.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "platform/posix/fd_keys.h"
#include "platform/posix/host_signals.h"
#include "platform/posix/terminal.h"
#include "platform/stop.h"

namespace veldris {

namespace {

bool terminalCannotPaint() {
    const char* term = std::getenv("TERM");
    return term && std::string_view(term) == "dumb";
}

}  // namespace

HostConsole::HostConsole(int inputFd, int outputFd, ConsoleUse use) {
    ConsoleStreams streams;
    streams.inputIsTerminal = ::isatty(inputFd) == 1;
    streams.outputIsTerminal = outputIsTerminal_ = ::isatty(outputFd) == 1;
    streams.terminalCanPaint = !terminalCannotPaint();
    DisplayChoice choice = chooseDisplays(use, streams);
    int paintFd = -1;
    if (choice.paint == DisplayChoice::Paint::Output) paintFd = outputFd;
    if (choice.paint == DisplayChoice::Paint::KeysTerminal) {
        paintFd = ttyFd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (paintFd < 0) {
            // The choice is made again with this fact known, and paintFd stays negative, so no
            // painted display is built below.
            streams.keysTerminalOpens = false;
            choice = chooseDisplays(use, streams);
        }
    }
    using Keys = DisplayChoice::Keys;
    const bool keysFromTerminal = choice.keys == Keys::Terminal;

    // A mode descriptor of -1 turns enterRaw() and leaveRaw() into no-ops, so piped input needs no
    // separate path.
    terminal_ = std::make_unique<Terminal>(keysFromTerminal ? inputFd : -1, paintFd);
    int rows = ScreenModel::defaultRows;
    int columns = ScreenModel::defaultColumns;
    if (paintFd >= 0 && terminal_->size(rows, columns)) {
        // A terminal larger than the usual screen gets a model of its size.
        rows = std::max(rows, ScreenModel::defaultRows);
        columns = std::max(columns, ScreenModel::defaultColumns);
    }
    screen_ = std::make_unique<ScreenModel>(rows, columns);
    try {
        if (!hostsignals::install() || !terminal_->enterRaw()) throw ProgramStop{exitStatus::startFailure};
        const auto service = [this] { serviceSignals(); };
        // Keys are not read meanwhile: they wait in the terminal's queue.
        const auto waitForSignal = [] {
            pollfd wake{hostsignals::wakeDescriptor(), POLLIN, 0};
            ::poll(&wake, 1, -1);
            hostsignals::drainWake();
        };
        if (paintFd >= 0) painted_ = std::make_unique<TerminalDisplay>(*terminal_, *screen_, service, waitForSignal);
        if (choice.transcript) {
            transcriptOutput_ = std::make_unique<Terminal>(-1, outputFd);
            // With a painted display present, that one already holds the signal callback, so the
            // transcript gets an empty function.
            transcript_ = std::make_unique<TranscriptDisplay>(*transcriptOutput_, choice.reader,
                                                              painted_ ? std::function<void()>{} : service,
                                                              &hostsignals::notedCount());
        }
        if (choice.quiet)  // in the transcript's place
            transcript_ = std::make_unique<QuietDisplay>(service, &hostsignals::notedCount());
        if (painted_ && transcript_) pair_ = std::make_unique<DisplayPair>(*painted_, *transcript_);
        display_ = pair_ ? pair_.get() : painted_ ? painted_.get() : transcript_.get();
        if (choice.keys == Keys::Enter)
            keys_ = std::make_unique<ScriptedKeys>(ScriptedKeys{keys::enterKey});
        else if (choice.keys == Keys::None)
            keys_ = std::make_unique<ScriptedKeys>();
        else
            keys_ = std::make_unique<FdKeys>(inputFd, keysFromTerminal ? KeyDecoder::Source::Terminal : KeyDecoder::Source::Pipe,
                                             hostsignals::wakeDescriptor(), service);
        console_ = std::make_unique<Console>(*screen_, *keys_, display_);
    } catch (const ProgramStop&) {
        // The destructor does not run for a constructor that throws, and display_ may still be
        // null here, so close() cannot be used.
        releaseTerminal();
        throw ProgramStop{exitStatus::startFailure};
    } catch (...) {
        releaseTerminal();
        throw;
    }
    try {
        display_->flush();  // a terminal now shows the (blank) model, once it is large enough
    } catch (const ProgramStop&) {
        close();  // a stop while waiting for a larger terminal
        throw;
    }
}

HostConsole::~HostConsole() { close(); }

void HostConsole::close() noexcept {
    if (closed_) return;
    // Set before the display is released: a signal callback made during the release then returns
    // at once instead of throwing out of this noexcept function.
    closed_ = true;
    display_->release();
    releaseTerminal();
}

void HostConsole::releaseTerminal() noexcept {
    // Raw mode ends while the handlers are still in place, so a stop signal arriving now is only
    // noted and cannot end the process with the terminal still raw.
    terminal_->leaveRaw();
    hostsignals::uninstall();
    if (ttyFd_ >= 0) ::close(ttyFd_);
    ttyFd_ = -1;
}

void HostConsole::serviceSignals() {
    if (closed_) return;
    // A stop comes before a suspension noted with it, and it stays noted, so each later call
    // throws again until close().
    if (const int status = hostsignals::pendingStop()) throw ProgramStop{status};
    if (hostsignals::takeSuspend()) suspend();
    const bool resumed = hostsignals::takeContinue();
    // Covers a continue that did not come through suspend(), after which the modes may have been
    // changed. Terminal still counts as raw then, so the modes saved at first are kept.
    if (resumed) terminal_->enterRaw();
    // takeResize() stands first so that its flag is cleared even when resumed is true; one repaint
    // serves both.
    if (hostsignals::takeResize() || resumed) display_->repaint();
}

void HostConsole::suspend() {
    display_->suspend();
    terminal_->leaveRaw();
    hostsignals::suspendSelf();
    terminal_->enterRaw();
    hostsignals::takeResize();  // the repaint below takes the size anew
    display_->repaint();
}

}  // namespace veldris
