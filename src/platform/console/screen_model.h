// The screen as the program sees it: a grid of character cells, a text
// window, and a cursor. Pure state, no I/O; displays paint from it.
//
// Every byte written is a glyph (code page 437), none has a control meaning.
// Output, clearing and scrolling stay inside the text window. A cursor that
// has just written the last byte of a text into the window's bottom-right
// cell keeps the move to the next row (and the scroll it needs) pending
// until the next byte or line end is written.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/word_bytes.h"

namespace veldris {

// A line's bytes copied into a row (or where the console keeps a line for
// the model), and a row blanked: for a row of the usual width as five
// pieces of sixteen bytes in line, the last one overlapping the one
// before; a call of memcpy or memset costs more.
inline void copyRowBytes(void* to, std::string_view bytes) {
    wordbytes::copyLineBytes(static_cast<char*>(to), bytes.data(), bytes.size());
}
inline void blankRowBytes(void* to, std::size_t size) {
    auto* const at = static_cast<char*>(to);
    if (size <= 64 || size > 80) {
        std::memset(at, ' ', size);
        return;
    }
    const auto piece = [&](std::size_t i) { std::memset(at + i, ' ', 16); };
    piece(0);
    piece(16);
    piece(32);
    piece(48);
    piece(size - 16);
}

struct TextWindow {
    int left;
    int top;
    int right;
    int bottom;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    friend bool operator==(const TextWindow&, const TextWindow&) = default;
};

class ScreenModel {
public:
    static constexpr int defaultRows = 25;
    static constexpr int defaultColumns = 80;

    explicit ScreenModel(int rows = defaultRows, int columns = defaultColumns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // The byte in a cell, row and column counted from 1 on the whole screen.
    unsigned char cell(int row, int column) const { return rowStart(row)[column - 1]; }
    // One row's bytes, all columns.
    std::string_view rowBytes(int row) const {
        return {reinterpret_cast<const char*>(rowStart(row)), static_cast<std::size_t>(columns_)};
    }

    const TextWindow& window() const { return window_; }
    // The cursor's cell on the whole screen (1-based).
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool movePending() const { return pending_; }

    // Fills the window with blanks; cursor to its top-left cell.
    void clearScreen();
    // Row and column relative to the window; error 5 outside it.
    void setCursor(int row, int column);
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    // Swaps left/right and top/bottom when given the wrong way round; error 5
    // for a window that does not fit (the window stays as it was).
    void setTextWindow(int left, int top, int right, int bottom);

    // Writes a text by the output rule: a text that does not fit between the
    // cursor and the window's right column, but is not wider than the window,
    // starts on a new line. Returns whether that line end was written.
    bool printText(std::string_view text) {
        // Most texts end left of the window's right column (a pending move
        // leaves no room for that), which needs no line end first.
        if (text.empty() || text.size() >= roomInRow()) return printAnyText(text);
        writeWithinRow(text);
        return false;
    }
    // printText() and then newLine(), as one change; returns what printText
    // returns.
    bool printLine(std::string_view text) {
        if (printLineInRow(text)) return false;
        const bool lineEnd = printAnyText(text);
        newLine();
        return lineEnd;
    }
    // The same for a line that fits in the cursor's row, as most do (no
    // move is pending then); false, changing nothing, for any other.
    bool printLineInRow(std::string_view text) {
        if (text.empty() || text.size() >= roomInRow()) return false;
        copyRowBytes(cursorCell(), text);
        if (row_ < window_.bottom) ++row_;
        else scrollUp();
        column_ = window_.left;
        ++generation_;
        return true;
    }
    // Writes the bytes at the cursor without the fit check (prompts, echo).
    void writeBytes(std::string_view bytes);
    // Ends the screen line: a pending move first, then to the next row's
    // left column, scrolling on the bottom row.
    void newLine() {
        if (pending_) carryOutPendingMove();
        if (row_ < window_.bottom) ++row_;
        else scrollUp();
        column_ = window_.left;
        ++generation_;
    }
    // Steps back one cell (to the row above from the left column) and blanks
    // it; the cursor stays on the blanked cell. Returns false, changing
    // nothing, when the cursor stands in the window's top-left cell.
    bool eraseBack();

    // Counts every change of cells or cursor; displays compare it.
    std::size_t generation() const { return generation_; }

    // The rows first..last as UTF-8 lines, each ending in "\n", trailing
    // blanks removed; byte 0 shows as a blank.
    std::string dump(int firstRow = 1, int lastRow = -1) const;

private:
    // Where a screen row's cells are stored: rows outside the window where
    // they are, the window's rows as a ring that starts ring_ rows down.
    std::size_t storedRow(int row) const {
        int stored = row - 1;
        if (row >= window_.top && row <= window_.bottom) {
            stored += ring_;
            if (stored >= window_.bottom) stored -= window_.height();
        }
        return static_cast<std::size_t>(stored);
    }
    const unsigned char* rowStart(int row) const {
        return cells_.data() + storedRow(row) * static_cast<std::size_t>(columns_);
    }
    unsigned char& at(int row, int column) { return const_cast<unsigned char*>(rowStart(row))[column - 1]; }
    // The cursor's cell: the cursor stands in the window, always in the ring.
    unsigned char* cursorCell() {
        int stored = row_ - 1 + ring_;
        if (stored >= window_.bottom) stored -= window_.height();
        return cells_.data() + static_cast<std::size_t>(stored) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column_ - 1);
    }
    std::size_t roomInRow() const { return static_cast<std::size_t>(window_.right - column_ + 1); }
    // A write of bytes that end left of the window's right column.
    void writeWithinRow(std::string_view bytes) {
        ++generation_;
        std::memcpy(cursorCell(), bytes.data(), bytes.size());
        column_ += static_cast<int>(bytes.size());
    }
    // The print of any text by the output rule.
    bool printAnyText(std::string_view text);
    void writeAcrossRows(std::string_view bytes);
    void carryOutPendingMove();
    // Scrolls the window's rows up by one, a blank row at the bottom: the
    // ring turns by one row, the top row's storage becoming the bottom row.
    void scrollUp() {
        const auto topRow = static_cast<std::size_t>(window_.top - 1 + ring_);
        if (++ring_ == window_.height()) ring_ = 0;
        // The cells left and right of the window moved up with them; a
        // column of them that holds one byte throughout looks the same
        // either way.
        if (!outsideColumnsUniform_) turnOutsideColumnsBack();
        blankRowBytes(cells_.data() + topRow * static_cast<std::size_t>(columns_) + (window_.left - 1),
                   static_cast<std::size_t>(window_.width()));
    }
    // Moves the window's rows to where the ring starts at the window's top.
    void unturnRing();
    void turnOutsideColumnsBack();
    // Whether each column left and right of the window holds one byte in
    // all the window's rows.
    bool outsideColumnsAreUniform() const;

    int rows_;
    int columns_;
    // The cells row by row, the window's rows turned by ring_ (storedRow):
    // a scroll turns the ring and blanks one row, and moves no other cell.
    std::vector<unsigned char> cells_;
    TextWindow window_;
    int ring_ = 0;
    // Each column beside the window holds one byte in all its rows: a
    // scroll, which moves whole rows, then leaves those cells as they were.
    bool outsideColumnsUniform_ = true;
    int row_ = 1;
    int column_ = 1;
    bool cursorVisible_ = false;
    bool pending_ = false;
    std::size_t generation_ = 0;
};

}  // namespace veldris
