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

}  // namespace

Console::Console(ScreenModel& screen, KeySource& keys, Display* display)
    : screen_(screen), keys_(keys), display_(display), updateWaitsFor_(display ? display->updateWaitsFor() : nullptr) {}

void Console::clearScreen() {
    settleDots();
    screen_.clearScreen();
    if (display_) display_->screenCleared();
    update();
}

void Console::setCursor(int row, int column) {
    settleDots();
    screen_.setCursor(row, column);
    update();
}

void Console::showCursor() {
    settleDots();
    screen_.setCursorVisible(true);
    update();
}

void Console::printText(std::string_view text) {
    settleDots();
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
    settleDots();
    screen_.newLine();
    if (display_) display_->lineEnded();
    update();
}

void Console::printLine(std::string_view text) {
    // The update between the print and the line end would do nothing: the
    // model takes both at once, and so does the display. Most lines come
    // with no dots owed and fit in the cursor's row.
    if (owedDots_ != 0 || !updateIdle() || !screen_.printLineInRow(text)) {
        printAnyLine(text);
        return;
    }
    display_->lineWritten(text);
    if (!updateIdle()) display_->update();
}

void Console::printAnyLine(std::string_view text) {
    settleDots();
    if (!updateIdle()) {
        printTextThenLineEnd(text);
        return;
    }
    if (screen_.printLine(text)) display_->lineEnded();
    display_->lineWritten(text);
    update();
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
    settleDots();
    screen_.setTextWindow(left, top, right, bottom);
    update();
}

void Console::writeUnchecked(std::string_view bytes) {
    settleDots();
    screen_.writeBytes(bytes);
    if (display_) display_->textWritten(bytes);
    update();
}

Text Console::waitKey() {
    settleDots();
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
    settleDots();
    if (display_) display_->flush();
}

}  // namespace veldris
