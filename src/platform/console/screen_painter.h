// Turns the screen model into terminal bytes: absolute cursor positioning
// for every run of changed cells, the glyphs as UTF-8, and nothing that
// relies on the terminal's own wrapping or scrolling. It remembers what
// the terminal shows (the front buffer), so a frame sends only the cells
// that changed since the last one.
#pragma once

#include <string>
#include <vector>

namespace veldris {

class ScreenModel;

class ScreenPainter {
public:
    // The bytes that bring the terminal from the last frame to the model.
    // Only the cells that fit on a terminal of that size are painted.
    std::string paint(const ScreenModel& model, int terminalRows, int terminalColumns);
    // Forget what the terminal shows: the next frame clears it and paints
    // every cell (after a resize, or when the program resumes).
    void invalidate() { valid_ = false; }

    // The bytes that hand the terminal back: attributes and line wrap as
    // the terminal had them, the cursor shown, and the cursor at the start
    // of the row below the last painted row that shows anything.
    std::string release(const ScreenModel& model, int terminalRows);

private:
    std::vector<unsigned char> front_;
    int rows_ = 0;
    int columns_ = 0;
    bool valid_ = false;
    int cursorRow_ = 0;  // where the terminal's cursor is, 0 when not known
    int cursorColumn_ = 0;
    bool cursorShown_ = true;
};

}  // namespace veldris
