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

namespace veldris {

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
    const unsigned char* rowStart(int row) const {
        return cells_.data() + static_cast<std::size_t>(rowOrder_[static_cast<std::size_t>(row - 1)]) *
                                   static_cast<std::size_t>(columns_);
    }
    unsigned char& at(int row, int column) { return const_cast<unsigned char*>(rowStart(row))[column - 1]; }
    std::size_t roomInRow() const { return static_cast<std::size_t>(window_.right - column_ + 1); }
    // A write of bytes that end left of the window's right column.
    void writeWithinRow(std::string_view bytes) {
        ++generation_;
        std::memcpy(&at(row_, column_), bytes.data(), bytes.size());
        column_ += static_cast<int>(bytes.size());
    }
    // The print of any text by the output rule.
    bool printAnyText(std::string_view text);
    void writeAcrossRows(std::string_view bytes);
    void carryOutPendingMove();
    void scrollUp();
    void turnOutsideColumnsBack();
    // Whether each column left and right of the window holds one byte in
    // all the window's rows.
    bool outsideColumnsAreUniform() const;

    int rows_;
    int columns_;
    // The cells row by row; screen row r is stored as row rowOrder_[r - 1],
    // so a scroll moves row numbers, not cells.
    std::vector<unsigned char> cells_;
    std::vector<int> rowOrder_;
    TextWindow window_;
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
