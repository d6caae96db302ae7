#include "platform/console/console.h"

#include <string>

#include "platform/console/display.h"
#include "platform/console/key_source.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "text/numbers.h"

namespace veldris {

namespace {

constexpr std::string_view inputMark = "? ";

// Restores the cursor's visibility when the line input ends, however.
class CursorShownWhileEditing {
public:
    explicit CursorShownWhileEditing(ScreenModel& screen)
        : screen_(screen), wasVisible_(screen.cursorVisible()) {
        screen_.setCursorVisible(true);
    }
    ~CursorShownWhileEditing() { screen_.setCursorVisible(wasVisible_); }
    CursorShownWhileEditing(const CursorShownWhileEditing&) = delete;
    CursorShownWhileEditing& operator=(const CursorShownWhileEditing&) = delete;

private:
    ScreenModel& screen_;
    bool wasVisible_;
};

bool isLeadingSpace(char c) { return c == ' ' || c == keys::tab || c == '\n'; }

// The answer of a typed input line: its first item (blanks, tabs and line
// feeds in front skipped; a quoted answer up to the next quote; otherwise up
// to the first comma, blanks at its end kept).
Text firstItemOfLine(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && isLeadingSpace(line[start])) ++start;
    line.remove_prefix(start);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        return Text(line.substr(0, line.find('"')));
    }
    return Text(line.substr(0, line.find(',')));
}

// The count for a console whose display's every update counts, or that has
// no display: never 0, so that no update is left out for it.
const std::atomic<unsigned> alwaysWaiting{1};

const std::atomic<unsigned>* updateCountOf(Display* display) {
    const std::atomic<unsigned>* count = display ? display->updateWaitsFor() : nullptr;
    return count ? count : &alwaysWaiting;
}

}  // namespace

Console::Console(ScreenModel& screen, KeySource& keys, Display* display)
    : screen_(screen), keys_(keys), display_(display), updateWaitsFor_(updateCountOf(display)) {}

void Console::clearScreen() {
    settle();
    screen_.clearScreen();
    if (display_) display_->screenCleared();
    update();
}

void Console::setCursor(int row, int column) {
    settle();
    screen_.setCursor(row, column);
    update();
}

void Console::showCursor() {
    settle();
    screen_.setCursorVisible(true);
    update();
}

void Console::printText(std::string_view text) {
    settle();
    const bool lineEnded = screen_.printText(text);
    if (display_) {
        if (lineEnded) display_->lineEnded();
        display_->textWritten(text);
    }
    update();
}

void Console::showOwedDots() {
    writeOwedDots();
    update();
}

void Console::writeOwedDots() {
    settleLines();
    static const std::string run(dotRun, '.');
    const std::string_view dots = std::string_view(run).substr(0, owedDots_);
    owedDots_ = 0;
    // The cursor never stands right of the window, so a print of one dot
    // is a write of it, and a write of the run wraps and scrolls as the
    // writes of its dots would.
    screen_.writeBytes(dots);
    if (display_) display_->textWritten(dots);
}

void Console::printNumber(float x) { printText(consoleNumberText(x)); }

void Console::newLine() {
    settle();
    screen_.newLine();
    if (display_) display_->lineEnded();
    update();
}

[[gnu::always_inline]] inline bool Console::oweLine(std::string_view text) {
    if (owedLines_ == 0 && !canOweLines()) return false;
    const std::size_t size = text.size();
    if (size - 1 >= owedLongest_) return false;  // empty, or not left of the window's right column
    copyRowBytes(owedText_.data() + static_cast<std::size_t>(owedNext_) * owedSlot, text);
    owedSizes_[static_cast<std::size_t>(owedNext_)] = static_cast<unsigned char>(size);
    if (++owedNext_ == owedRing_) owedNext_ = 0;
    ++owedLines_;
    return true;
}

void Console::printLine(std::string_view text) {
    if (owedDots_ != 0 || !updateIdle() || !oweLine(text)) {
        printAnyLine(text);
        return;
    }
    display_->lineWritten(text);
    if (updateIdle()) return;
    // A signal noted meanwhile is acted on with the model up to date.
    settleLines();
    display_->update();
}

// The update between the print and the line end would do nothing: the
// model takes both at once, and so does the display.
void Console::printAnyLine(std::string_view text) {
    settle();
    if (!updateIdle()) {
        printTextThenLineEnd(text);
        return;
    }
    if (screen_.printLine(text)) display_->lineEnded();
    display_->lineWritten(text);
    update();
}

bool Console::canOweLines() {
    const TextWindow& window = screen_.window();
    if (window.height() > owedRowsMost || static_cast<std::size_t>(window.width()) > owedSlot) return false;
    // No move is pending there but in a window of one column, whose lines
    // never fit.
    if (screen_.cursorRow() != window.bottom || screen_.cursorColumn() != window.left) return false;
    owedRing_ = window.height();
    owedLongest_ = static_cast<std::size_t>(window.width() - 1);
    owedNext_ = 0;
    return true;
}

// Each line, written at the start of the bottom row, scrolls the window
// and leaves the cursor there again: the lines before the last window's
// height of them leave nothing behind.
void Console::writeOwedLines() {
    const int count = owedLines_ < static_cast<std::size_t>(owedRing_) ? static_cast<int>(owedLines_) : owedRing_;
    int slot = owedNext_ - count;
    if (slot < 0) slot += owedRing_;
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(slot);
        screen_.printLine(std::string_view(owedText_.data() + at * owedSlot, owedSizes_[at]));
        if (++slot == owedRing_) slot = 0;
    }
    owedLines_ = 0;
}

void Console::printTextThenLineEnd(std::string_view text) {
    const bool lineEnded = screen_.printText(text);
    if (!display_) {
        screen_.newLine();
        return;
    }
    if (lineEnded) display_->lineEnded();
    display_->textWritten(text);
    update();
    screen_.newLine();
    display_->lineEnded();
    update();
}

void Console::setTextWindow(int left, int top, int right, int bottom) {
    settle();
    screen_.setTextWindow(left, top, right, bottom);
    update();
}

void Console::writeUnchecked(std::string_view bytes) {
    settle();
    screen_.writeBytes(bytes);
    if (display_) display_->textWritten(bytes);
    update();
}

Text Console::waitKey() {
    settle();
    update();
    if (auto key = keys_.pollKey()) return *key;
    flush();
    return keys_.nextKey();
}

Text Console::inputText(std::optional<std::string_view> prompt) {
    if (prompt) writeUnchecked(*prompt);
    writeUnchecked(inputMark);
    Text line;
    {
        const CursorShownWhileEditing editing(screen_);
        update();
        const auto eraseLast = [&] {
            line.pop_back();
            screen_.eraseBack();
            if (display_) display_->byteErased();
        };
        for (;;) {
            const Text key = waitKey();
            const bool stepBack = key == keys::character(keys::backspace) ||
                                  key == keys::extended(keys::scan::left);
            if (!stepBack && key.size() != 1) continue;  // other keys without a character
            const char byte = key[0];
            if (byte == keys::enter) break;
            if (stepBack) {
                if (!line.empty()) eraseLast();
            } else if (byte == keys::escape) {
                while (!line.empty()) eraseLast();
            } else if (line.size() < inputLineLimit) {
                line.push_back(byte);
                screen_.writeBytes(key);
                if (display_) display_->keyEchoed(key);
            }
            update();
        }
    }
    newLine();
    return firstItemOfLine(line);
}

void Console::flush() {
    settle();
    if (display_) display_->flush();
}

}  // namespace veldris
