#include "platform/console/displays.h"

#include "platform/console/screen_model.h"
#include "platform/console/terminal_output.h"
#include "platform/stop.h"
#include "text/cp437.h"

namespace veldris {

namespace {
constexpr auto frameInterval = std::chrono::milliseconds(1000 / TerminalDisplay::framesPerSecond);
constexpr std::size_t transcriptBlock = 1 << 16;
constexpr int fallbackRows = 25;
constexpr int fallbackColumns = 80;
}  // namespace

TerminalDisplay::TerminalDisplay(TerminalOutput& terminal, const ScreenModel& model, std::function<void()> service)
    : terminal_(terminal), model_(model), service_(std::move(service)) {}

void TerminalDisplay::update() {
    if (service_) service_();
    if (model_.generation() == paintedGeneration_ && model_.cursorVisible() == paintedCursorVisible_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFrame_ < frameInterval) return;
    paint();
}

void TerminalDisplay::flush() { paint(); }

void TerminalDisplay::paint() {
    int rows = fallbackRows;
    int columns = fallbackColumns;
    terminal_.size(rows, columns);
    if (!terminal_.write(painter_.paint(model_, rows, columns))) throw ProgramStop{exitStatus::hangup};
    paintedGeneration_ = model_.generation();
    paintedCursorVisible_ = model_.cursorVisible();
    lastFrame_ = std::chrono::steady_clock::now();
}

void TerminalDisplay::repaint() {
    painter_.invalidate();
    paint();
}

void TerminalDisplay::release() noexcept {
    int rows = fallbackRows;
    int columns = fallbackColumns;
    terminal_.size(rows, columns);
    std::string bytes;
    try {
        bytes = painter_.paint(model_, rows, columns);
        bytes += painter_.release(model_, rows);
    } catch (...) {
        bytes = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";
    }
    terminal_.write(bytes);
}

void TranscriptDisplay::textWritten(std::string_view bytes) {
    for (const char c : bytes) cp437::appendUtf8(pending_, cp437::displayGlyph(static_cast<unsigned char>(c)));
    if (!bytes.empty()) lineHasText_ = true;
}

void TranscriptDisplay::lineEnded() {
    pending_ += '\n';
    lineStart_ = pending_.size();
    lineHasText_ = false;
    if (pending_.size() >= transcriptBlock) send();
}

void TranscriptDisplay::screenCleared() {
    if (lineHasText_) lineEnded();
}

void TranscriptDisplay::byteErased() {
    if (pending_.size() <= lineStart_) return;  // already written out
    std::size_t end = pending_.size() - 1;
    while (end > lineStart_ && (static_cast<unsigned char>(pending_[end]) & 0xC0) == 0x80) --end;
    pending_.erase(end);
}

void TranscriptDisplay::update() {
    if (service_) service_();
}

void TranscriptDisplay::flush() { send(); }

void TranscriptDisplay::send() {
    if (pending_.empty()) return;
    const bool ok = output_.write(pending_);
    pending_.clear();
    lineStart_ = 0;
    if (!ok) throw ProgramStop{exitStatus::hangup};  // nobody reads the output any more
}

void TranscriptDisplay::release() noexcept {
    if (lineHasText_) pending_ += '\n';
    lineHasText_ = false;
    output_.write(pending_);
    pending_.clear();
    lineStart_ = 0;
}

}  // namespace veldris
