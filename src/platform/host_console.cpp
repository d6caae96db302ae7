/*
 * Builds the console out of a terminal, a screen model, a display and a key source, and gives the
 * terminal back at the end. A terminal as output gets a display that paints the model; other
 * output gets a transcript. Both displays and the key source hold a callback to serviceSignals, so
 * noted signals are acted on from their calls.
 */
#include "platform/host_console.h"

#include <unistd.h>

#include <algorithm>

#include "platform/displays.h"
#include "platform/fd_keys.h"
#include "platform/host_signals.h"
#include "platform/screen_model.h"
#include "platform/terminal.h"
#include "text/error.h"

namespace veldris {

HostConsole::HostConsole(int inputFd, int outputFd)
    : inputIsTerminal_(::isatty(inputFd) == 1), outputIsTerminal_(::isatty(outputFd) == 1) {
    terminal_ = std::make_unique<Terminal>(inputIsTerminal_ ? inputFd : -1, outputFd);
    int rows = ScreenModel::defaultRows;
    int columns = ScreenModel::defaultColumns;
    if (outputIsTerminal_ && terminal_->size(rows, columns)) {
        // A smaller terminal shows what fits of the usual screen.
        rows = std::max(rows, ScreenModel::defaultRows);
        columns = std::max(columns, ScreenModel::defaultColumns);
    }
    screen_ = std::make_unique<ScreenModel>(rows, columns);
    // A constructor that throws runs no destructor, so the handler below must itself leave raw
    // mode and uninstall the signals. Whatever status the stop carried, startFailure goes out.
    try {
        if (!hostsignals::install() || !terminal_->enterRaw()) throw ProgramStop{exitStatus::startFailure};
        const auto service = [this] { serviceSignals(); };
        Display* display = nullptr;
        if (outputIsTerminal_) {
            terminalDisplay_ = std::make_unique<TerminalDisplay>(*terminal_, *screen_, service);
            display = terminalDisplay_.get();
        } else {
            transcript_ = std::make_unique<TranscriptDisplay>(outputFd, service);
            display = transcript_.get();
        }
        keys_ = std::make_unique<FdKeys>(inputFd, inputIsTerminal_ ? KeyDecoder::Source::Terminal : KeyDecoder::Source::Pipe,
                                         hostsignals::wakeDescriptor(), service);
        console_ = std::make_unique<Console>(*screen_, *keys_, display);
        if (terminalDisplay_) terminalDisplay_->flush();  // the terminal now shows the (blank) model
    } catch (const ProgramStop&) {
        releaseTerminal();
        throw ProgramStop{exitStatus::startFailure};
    }
}

HostConsole::~HostConsole() { close(); }

void HostConsole::close() noexcept {
    if (closed_) return;
    // Set before the releases, so a second call, such as the destructor's after an explicit close,
    // does nothing.
    closed_ = true;
    if (terminalDisplay_) terminalDisplay_->release();
    if (transcript_) transcript_->release();
    releaseTerminal();
}

void HostConsole::releaseTerminal() noexcept {
    terminal_->leaveRaw();
    hostsignals::uninstall();
}

void HostConsole::serviceSignals() {
    // After close the terminal has been given back; going on could put it into raw mode again.
    if (closed_) return;
    if (const int status = hostsignals::pendingStop()) throw ProgramStop{status};
    if (hostsignals::takeSuspend()) suspend();
    const bool resumed = hostsignals::takeContinue();
    if (resumed) terminal_->enterRaw();
    // takeResize stands first so that it runs even after a resume; behind the || it would be
    // skipped, and the noted resize would cause a second repaint later.
    if ((hostsignals::takeResize() || resumed) && terminalDisplay_) terminalDisplay_->repaintAll();
}

void HostConsole::suspend() {
    if (terminalDisplay_) terminalDisplay_->release();
    terminal_->leaveRaw();
    hostsignals::suspendSelf();
    terminal_->enterRaw();
    hostsignals::takeResize();  // the repaint below takes the size anew
    if (terminalDisplay_) terminalDisplay_->repaintAll();
}

}  // namespace veldris
