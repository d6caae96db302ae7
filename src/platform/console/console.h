// The console as the program uses it: a screen of character cells with a
// cursor and a text window, keys, and line input.
//
// The screen model is the truth; a display (a real terminal, or a plain
// transcript when the output is not a terminal) only shows it. Keys come
// from a KeySource: the terminal, piped bytes, or a script in tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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
    void newLine();
    void setTextWindow(int left, int top, int right, int bottom);

    // The next key text; waits (blocking, no CPU) until a key arrives.
    Text waitKey();
    // Shows the prompt (if any) and "? ", edits one line, ends the screen
    // line and returns the line's first item.
    Text inputText(std::optional<std::string_view> prompt = std::nullopt);

    // Shows everything written so far (before waiting and at the end).
    void flush();

    ScreenModel& screen() { return screen_; }

    // The most bytes an input line holds.
    static constexpr std::size_t inputLineLimit = 255;

private:
    void writeUnchecked(std::string_view bytes);
    void update();

    ScreenModel& screen_;
    KeySource& keys_;
    Display* display_;
};

}  // namespace veldris
