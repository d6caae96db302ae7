/*
 * Builds the screen model, its displays and a key source over two descriptors, and puts the
 * console back when done. The constructor first asks which streams are consoles, lets
 * chooseDisplays pick the displays and the source of keys, then installs the control handler
 * before it changes the input mode. Displays and key source call back into service(), where noted
 * stops become exceptions and noted size changes become repaints. Both close() and a failed
 * construction end in releaseConsole().
 */
#include "platform/win32/host_console.h"

#include <io.h>

#include <algorithm>
#include <functional>

#include "platform/console/displays.h"
#include "platform/console/key_source.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "platform/stop.h"
#include "platform/win32/cell_display.h"
#include "platform/win32/console_input.h"
#include "platform/win32/host_ctrl.h"

namespace veldris {

namespace {

// Single keys: no line input, no echo, no mouse, no terminal sequences;
// Ctrl+C reaches the control handler; window size changes are reported.
DWORD keyMode(DWORD saved) {
    const DWORD off = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    // Bits not named here keep their saved value: 0x1F7 loses 0x16 and becomes 0x1E1, then gains
    // 0x9 and ends as 0x1E9.
    return (saved & ~off) | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

}  // namespace

bool HandleOutput::write(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so longer text goes out in pieces of at most 1 GiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        // A write that succeeds with zero bytes counts as a failure, or the loop would never end.
        if (!WriteFile(output_, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

HostConsole::HostConsole(int inputFd, int outputFd, ConsoleUse use)
    : input_(reinterpret_cast<HANDLE>(_get_osfhandle(inputFd))),
      output_(reinterpret_cast<HANDLE>(_get_osfhandle(outputFd))) {
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ConsoleStreams streams;
    // GetConsoleMode fails on a pipe or file, which makes it the test for a console; on success it
    // also stores the mode to restore later.
    streams.inputIsTerminal = GetConsoleMode(input_, &savedInputMode_) != 0;
    streams.outputIsTerminal = outputIsConsole_ = GetConsoleMode(output_, &mode) && GetConsoleScreenBufferInfo(output_, &info);
    DisplayChoice choice = chooseDisplays(use, streams);
    HANDLE paint = choice.paint == DisplayChoice::Paint::Output ? output_ : INVALID_HANDLE_VALUE;
    if (choice.paint == DisplayChoice::Paint::KeysTerminal) {
        consoleOutput_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (consoleOutput_ != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(consoleOutput_, &info)) {
            paint = consoleOutput_;
        } else {
            // The choice is made again without the console to paint on; paint stays invalid, so no
            // cells are drawn.
            streams.keysTerminalOpens = false;
            choice = chooseDisplays(use, streams);
        }
    }
    using Keys = DisplayChoice::Keys;
    const bool keysFromConsole = choice.keys == Keys::Terminal;

    int rows = ScreenModel::defaultRows;
    int columns = ScreenModel::defaultColumns;
    if (paint != INVALID_HANDLE_VALUE) {
        // A window larger than the usual screen gets a model of its size;
        // a smaller one shows what fits.
        rows = std::max(info.srWindow.Bottom - info.srWindow.Top + 1, ScreenModel::defaultRows);
        columns = std::max(info.srWindow.Right - info.srWindow.Left + 1, ScreenModel::defaultColumns);
    }
    screen_ = std::make_unique<ScreenModel>(rows, columns);
    try {
        // This comes before wakeEvent() is read below, because install() creates that event.
        if (!hostctrl::install()) throw ProgramStop{exitStatus::startFailure};
        if (keysFromConsole) {
            if (!SetConsoleMode(input_, keyMode(savedInputMode_))) throw ProgramStop{exitStatus::startFailure};
            inputModeSet_ = true;
        }
        const auto service = [this] { this->service(); };
        if (paint != INVALID_HANDLE_VALUE) painted_ = std::make_unique<CellDisplay>(paint, *screen_, service);
        if (choice.transcript) {
            transcriptOutput_ = std::make_unique<HandleOutput>(output_);
            // With a painted display present, that one already carries service, so the transcript
            // gets an empty callback.
            transcript_ = std::make_unique<TranscriptDisplay>(*transcriptOutput_, choice.reader,
                                                              painted_ ? std::function<void()>{} : service);
        }
        if (choice.quiet) transcript_ = std::make_unique<QuietDisplay>(service);  // in the transcript's place
        if (painted_ && transcript_) pair_ = std::make_unique<DisplayPair>(*painted_, *transcript_);
        display_ = pair_ ? pair_.get() : painted_ ? painted_.get() : transcript_.get();
        const auto wake = static_cast<HANDLE>(hostctrl::wakeEvent());
        if (choice.keys == Keys::Enter)
            keys_ = std::make_unique<ScriptedKeys>(ScriptedKeys{keys::enterKey});
        else if (choice.keys == Keys::None)
            keys_ = std::make_unique<ScriptedKeys>();
        else if (keysFromConsole)
            keys_ = std::make_unique<ConsoleKeys>(input_, wake, service, [this] { resized_ = true; });
        else
            keys_ = std::make_unique<ByteKeys>(input_, wake, service);
        console_ = std::make_unique<Console>(*screen_, *keys_, display_);
    } catch (const ProgramStop&) {
        // The destructor does not run for a constructor that throws, and display_ may still be
        // null, so close() cannot be used here.
        releaseConsole();
        throw ProgramStop{exitStatus::startFailure};
    }
    // By now the display exists, so a stop goes through close() and keeps its own status instead
    // of becoming startFailure.
    try {
        display_->flush();  // a console now shows the (blank) model
    } catch (const ProgramStop&) {
        close();
        throw;
    }
}

HostConsole::~HostConsole() { close(); }

void HostConsole::close() noexcept {
    if (closed_) return;
    // Set before the release, so that a service() call made during it returns at once and cannot
    // throw out of this noexcept function.
    closed_ = true;
    display_->release();
    // Comes after the display's release, since this closes the CONOUT$ handle the display may
    // paint on.
    releaseConsole();
}

void HostConsole::releaseConsole() noexcept {
    if (inputModeSet_) SetConsoleMode(input_, savedInputMode_);
    inputModeSet_ = false;
    hostctrl::uninstall();
    if (consoleOutput_ != INVALID_HANDLE_VALUE) CloseHandle(consoleOutput_);
    consoleOutput_ = INVALID_HANDLE_VALUE;
}

void HostConsole::service() {
    if (closed_) return;
    // The noted status is not cleared, so later calls throw again until close().
    if (const int status = hostctrl::pendingStop()) throw ProgramStop{status};
    if (resized_) {
        // Cleared first, so a service() call from within the repaint does not start another.
        resized_ = false;
        display_->repaint();
    }
}

}  // namespace veldris
