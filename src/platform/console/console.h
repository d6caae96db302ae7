// The console as the program uses it: a screen of character cells with a
// cursor and a text window, keys, and line input.
//
// The screen model is the truth; a display (a real terminal, or a plain
// transcript when the output is not a terminal) only shows it. Keys come
// from a KeySource: the terminal, piped bytes, or a script in tests.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/console/display.h"
#include "text/cp437.h"

namespace veldris {

class ScreenModel;
class KeySource;
class Display;

class Console {
public:
    // `display` may be null (tests look at the model itself).
    Console(ScreenModel& screen, KeySource& keys, Display* display = nullptr);

    void clearScreen();
    void setCursor(int row, int column);  // relative to the window; error 5 outside
    void showCursor();
    void printText(std::string_view text);
    void printNumber(float x);
    // One progress dot, as printText(".") shows it. The dots go to the
    // screen in runs (before any other console operation, at a flush, and
    // once a run is full), which act on signals as one print does: a model
    // write and a signal check for each data line would cost more than the
    // line's own conversion.
    void printDot() {
        if (++owedDots_ == dotRun) showOwedDots();
    }
    // `count` dots, as that many printDot() calls show them.
    void printDots(std::size_t count) {
        for (std::size_t toRun = dotRun - owedDots_; count >= toRun; toRun = dotRun - owedDots_) {
            count -= toRun;
            owedDots_ = dotRun;
            showOwedDots();
        }
        owedDots_ += count;
    }
    // The dots owed shown, without acting on signals: for a run that ends
    // at a stop.
    void settleDots() {
        if (owedDots_ != 0) writeOwedDots();
    }
    void newLine();
    // printText() and then newLine(), signals acted on after each.
    //
    // While the display reads nothing of the model and no signal is noted,
    // a line that fits in the window's bottom row with the cursor at the
    // row's start (each contact line below the ones before it) goes to the
    // display at once and is owed to the model, as dots are: the model
    // takes the last window's height of such lines before any other
    // operation, before a signal is acted on, and when it is read through
    // screen(). A scroll for each of them would cost more than the line's
    // own conversion.
    void printLine(std::string_view text);
    void setTextWindow(int left, int top, int right, int bottom);

    // The next key text; waits (blocking, no CPU) until a key arrives.
    Text waitKey();
    // Shows the prompt (if any) and "? ", edits one line, ends the screen
    // line and returns the line's first item.
    Text inputText(std::optional<std::string_view> prompt = std::nullopt);

    // Shows everything written so far (before waiting and at the end).
    void flush();

    // The model, with the lines and dots owed written first.
    ScreenModel& screen() {
        settle();
        return screen_;
    }

    // The most bytes an input line holds.
    static constexpr std::size_t inputLineLimit = 255;
    // The most dots owed before they are shown.
    static constexpr std::size_t dotRun = 512;

private:
    void writeUnchecked(std::string_view bytes);
    // printLine() for any line, dots owed, or a signal noted.
    [[gnu::noinline]] void printAnyLine(std::string_view text);
    // printLine() as a print and a line end, an update after each.
    [[gnu::noinline]] void printTextThenLineEnd(std::string_view text);
    // The display's update, after every operation; left out while the
    // display has nothing to do but act on signals and none is noted
    // (updateIdle(), which never holds without a display).
    void update() {
        if (!updateIdle() && display_) display_->update();
    }
    bool updateIdle() const { return updateWaitsFor_->load(std::memory_order_relaxed) == 0; }
    void showOwedDots();
    void writeOwedDots();
    // The lines and then the dots owed to the model written, before any
    // other operation.
    void settle() {
        settleLines();
        settleDots();
    }
    void settleLines() {
        if (owedLines_ != 0) writeOwedLines();
    }
    bool oweLine(std::string_view text);
    // Whether lines can be owed from here: the cursor at the start of the
    // window's bottom row, a window whose lines the ring holds.
    [[gnu::noinline]] bool canOweLines();
    [[gnu::noinline]] void writeOwedLines();

    ScreenModel& screen_;
    KeySource& keys_;
    Display* display_;
    const std::atomic<unsigned>* updateWaitsFor_;  // never null, see updateCountOf
    std::size_t owedDots_ = 0;
    // The lines owed to the model: a ring of the last window's height of
    // them (those before have scrolled out of the window), each in a slot
    // as wide as the widest window whose lines are owed.
    static constexpr int owedRowsMost = 25;
    static constexpr std::size_t owedSlot = 80;
    std::size_t owedLines_ = 0;  // lines owed, also those scrolled out
    int owedNext_ = 0;           // the slot of the next one
    int owedRing_ = 0;           // the ring's size: the window's height
    std::size_t owedLongest_ = 0;  // the window's width less one: a line fits up to it
    std::array<unsigned char, owedRowsMost> owedSizes_{};
    std::array<char, owedRowsMost * owedSlot> owedText_{};
};

}  // namespace veldris
