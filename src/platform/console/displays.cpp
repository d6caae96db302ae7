#include "platform/console/displays.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console/screen_model.h"
#include "platform/console/terminal_output.h"
#include "platform/stop.h"
#include "text/cp437.h"

namespace veldris {

void Display::lineWritten(std::string_view bytes) {
    textWritten(bytes);
    lineEnded();
}

namespace {
constexpr auto frameInterval = std::chrono::milliseconds(1000 / TerminalDisplay::framesPerSecond);
constexpr std::size_t transcriptBlock = 1 << 16;
constexpr int fallbackRows = 25;
constexpr int fallbackColumns = 80;
}  // namespace

TerminalDisplay::TerminalDisplay(TerminalOutput& terminal, const ScreenModel& model, std::function<void()> service,
                                 std::function<void()> waitForSignal)
    : terminal_(terminal), model_(model), service_(std::move(service)), waitForSignal_(std::move(waitForSignal)) {}

bool TerminalDisplay::hasRoom(int rows, int columns) const {
    return !waitForSignal_ || (rows >= ScreenModel::defaultRows && columns >= ScreenModel::defaultColumns);
}

void TerminalDisplay::waitForRoom() {
    waitingForRoom_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{waitingForRoom_};
    for (;;) {
        int rows = fallbackRows;
        int columns = fallbackColumns;
        terminal_.size(rows, columns);
        if (hasRoom(rows, columns)) return;
        // Shown anew after every signal: a resume may have painted over it.
        std::string notice = "\x1b[0m\x1b[?7h\x1b[H\x1b[2J";
        const auto size = [](int c, int r) { return std::to_string(c) + "x" + std::to_string(r); };
        notice += "VELDRIS braucht " + size(ScreenModel::defaultColumns, ScreenModel::defaultRows) +
                  " Zeichen, das Fenster hat " + size(columns, rows) + ".\r\n";
        notice += cp437::toUtf8("Bitte das Fenster vergrößern, dann geht es weiter."_cp);
        if (!terminal_.write(notice)) throw ProgramStop{exitStatus::hangup};
        painter_.invalidate();
        waitForSignal_();
        if (service_) service_();  // a stop, a suspend; a repaint waits for this loop
    }
}

void TerminalDisplay::update() {
    if (service_) service_();
    if (model_.generation() == paintedGeneration_ && model_.cursorVisible() == paintedCursorVisible_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFrame_ < frameInterval) return;
    paint();
}

void TerminalDisplay::flush() { paint(); }

void TerminalDisplay::paint() {
    if (waitingForRoom_) return;  // the screen is painted once the wait is over
    waitForRoom();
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
    // A notice on a small terminal stays as it is, below it the prompt.
    std::string bytes = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";
    if (hasRoom(rows, columns)) {
        try {
            bytes = painter_.paint(model_, rows, columns) + painter_.release(model_, rows);
        } catch (...) {
            // the plain restore above
        }
    }
    terminal_.write(bytes);
}

namespace {

// The size of `text` without its last UTF-8 character, but not below
// `floor`.
std::size_t withoutLastCharacter(std::string_view text, std::size_t floor) {
    if (text.size() <= floor) return text.size();
    std::size_t end = text.size() - 1;
    while (end > floor && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

}  // namespace

void TranscriptDisplay::grow(std::size_t most) {
    // Grown seldom and by much: below two blocks is what usually waits.
    const std::size_t size = std::max({waiting_ + most, 2 * storeSize_, 2 * transcriptBlock});
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    if (waiting_ != 0) std::memcpy(bigger.get(), store_.get(), waiting_);
    store_ = std::move(bigger);
    storeSize_ = size;
    settleLineRoom();
}

void TranscriptDisplay::settleLineRoom() {
    lineRoomEnd_ = dropped_ || !typed_.empty() ? 0 : std::min(storeSize_, transcriptBlock - 1);
}

void TranscriptDisplay::hold(std::string_view bytes) {
    char* at = room(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    waiting_ += bytes.size();
}

void TranscriptDisplay::holdDisplayForm(std::string_view bytes) {
    held(cp437::writeDisplayUtf8(room(cp437::longestDisplayUtf8 * bytes.size()), bytes));
}

void TranscriptDisplay::textWritten(std::string_view bytes) {
    if (dropped_) return;
    takeTypedLine();
    holdDisplayForm(bytes);
    typedStart_ = waiting_;
    if (!bytes.empty()) lineHasText_ = true;
    // Whole lines go out at a line end once a block is full, so twice that
    // much waiting is a line longer than a block (a long row of progress
    // dots): it goes out in pieces, and the text waiting stays small.
    if (waiting_ >= 2 * transcriptBlock) send();
}

void TranscriptDisplay::takeTypedLine() {
    if (typed_.empty()) return;  // every line but a line input's
    hold(typed_);
    typed_.clear();
    settleLineRoom();
}

void TranscriptDisplay::lineEnded() {
    if (dropped_) return;
    takeTypedLine();
    hold("\n");
    typedStart_ = waiting_;
    lineHasText_ = false;
    if (waiting_ >= transcriptBlock) send();
}

void TranscriptDisplay::lineWritten(std::string_view bytes) {
    // A line that leaves the text waiting below a block (every contact
    // line) goes in with its line end at once, where there is room for it.
    if (waiting_ + cp437::longestDisplayUtf8 * bytes.size() + 1 > lineRoomEnd_) {
        textThenLineEnd(bytes);
        return;
    }
    char* end = cp437::writeDisplayUtf8(store_.get() + waiting_, bytes);
    *end++ = '\n';
    held(end);
    typedStart_ = waiting_;
    lineHasText_ = false;
}

// Any other line: the text and the line end one after the other.
void TranscriptDisplay::textThenLineEnd(std::string_view bytes) {
    textWritten(bytes);
    lineEnded();
}

void TranscriptDisplay::screenCleared() {
    if (lineHasText_) lineEnded();
}

void TranscriptDisplay::keyEchoed(std::string_view bytes) {
    if (dropped_) return;
    if (reader_ == Reader::Terminal) holdDisplayForm(bytes);
    else cp437::appendDisplayUtf8(typed_, bytes);
    settleLineRoom();
    if (!bytes.empty()) lineHasText_ = true;
}

void TranscriptDisplay::byteErased() {
    if (dropped_) return;
    if (reader_ != Reader::Terminal) {
        typed_.resize(withoutLastCharacter(typed_, 0));
        settleLineRoom();
    } else if (waiting_ > typedStart_) {
        waiting_ = withoutLastCharacter(waiting(), typedStart_);  // not sent yet
    } else {
        hold("\b \b");
        typedStart_ = waiting_;
    }
}

void TranscriptDisplay::update() {
    if (service_) service_();
}

const std::atomic<unsigned>* TranscriptDisplay::updateWaitsFor() const {
    // Without a service an update never does anything.
    static const std::atomic<unsigned> nothingNoted{0};
    return service_ ? noted_ : &nothingNoted;
}

void TranscriptDisplay::flush() {
    if (reader_ != Reader::Keeper) send();
}

void TranscriptDisplay::send() {
    if (waiting_ == 0) return;
    const bool ok = output_.write(waiting());
    waiting_ = 0;
    typedStart_ = 0;
    if (ok) return;
    // A terminal that is gone stops the program; a file or pipe only loses
    // the commentary, and the run goes on.
    if (reader_ == Reader::Terminal) throw ProgramStop{exitStatus::hangup};
    dropped_ = true;
    settleLineRoom();
}

void TranscriptDisplay::release() noexcept {
    if (dropped_) return;
    takeTypedLine();
    if (lineHasText_) hold("\n");
    lineHasText_ = false;
    output_.write(waiting());
    waiting_ = 0;
    typedStart_ = 0;
}

}  // namespace veldris
