#include "platform/posix/host_console.h"

#include <unistd.h>

#include <algorithm>

#include "platform/console/displays.h"
#include "platform/console/screen_model.h"
#include "platform/posix/fd_keys.h"
#include "platform/posix/host_signals.h"
#include "platform/posix/terminal.h"
#include "platform/stop.h"

namespace veldris {

HostConsole::HostConsole(int inputFd, int outputFd) {
    const bool inputIsTerminal = ::isatty(inputFd) == 1;
    const bool outputIsTerminal = ::isatty(outputFd) == 1;
    terminal_ = std::make_unique<Terminal>(inputIsTerminal ? inputFd : -1, outputFd);
    int rows = ScreenModel::defaultRows;
    int columns = ScreenModel::defaultColumns;
    if (outputIsTerminal && terminal_->size(rows, columns)) {
        // A smaller terminal shows what fits of the usual screen.
        rows = std::max(rows, ScreenModel::defaultRows);
        columns = std::max(columns, ScreenModel::defaultColumns);
    }
    screen_ = std::make_unique<ScreenModel>(rows, columns);
    try {
        if (!hostsignals::install() || !terminal_->enterRaw()) throw ProgramStop{exitStatus::startFailure};
        const auto service = [this] { serviceSignals(); };
        if (outputIsTerminal)
            display_ = std::make_unique<TerminalDisplay>(*terminal_, *screen_, service);
        else
            display_ = std::make_unique<TranscriptDisplay>(*terminal_, service);
        keys_ = std::make_unique<FdKeys>(inputFd, inputIsTerminal ? KeyDecoder::Source::Terminal : KeyDecoder::Source::Pipe,
                                         hostsignals::wakeDescriptor(), service);
        console_ = std::make_unique<Console>(*screen_, *keys_, display_.get());
        display_->flush();  // a terminal now shows the (blank) model
    } catch (const ProgramStop&) {
        releaseTerminal();
        throw ProgramStop{exitStatus::startFailure};
    }
}

HostConsole::~HostConsole() { close(); }

void HostConsole::close() noexcept {
    if (closed_) return;
    closed_ = true;
    display_->release();
    releaseTerminal();
}

void HostConsole::releaseTerminal() noexcept {
    terminal_->leaveRaw();
    hostsignals::uninstall();
}

void HostConsole::serviceSignals() {
    if (closed_) return;
    if (const int status = hostsignals::pendingStop()) throw ProgramStop{status};
    if (hostsignals::takeSuspend()) suspend();
    const bool resumed = hostsignals::takeContinue();
    if (resumed) terminal_->enterRaw();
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
