/*
 * Compares the model cell by cell with a copy of what the terminal last received, and returns the
 * escape sequences and glyphs that close the gap. It sends nothing itself: the copy and the
 * tracked cursor stay true only if the caller writes each returned string in full and in order. An
 * invalid copy or a new size starts again from a cleared screen.
 */
#include "platform/console/screen_painter.h"

#include <algorithm>

#include "platform/console/screen_model.h"
#include "text/cp437.h"

namespace veldris {

namespace {

constexpr std::string_view resetAttributes = "\x1b[0m";
// With wrap on, a glyph in the bottom-right cell could make the terminal scroll and shift every
// painted row.
constexpr std::string_view wrapOff = "\x1b[?7l";
constexpr std::string_view wrapOn = "\x1b[?7h";
// Homing comes first because the erase leaves the cursor where it is; paint() then counts on row
// 1, column 1.
constexpr std::string_view clearAll = "\x1b[H\x1b[2J";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showCursor = "\x1b[?25h";

void moveTo(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

}  // namespace

std::string ScreenPainter::paint(const ScreenModel& model, int terminalRows, int terminalColumns) {
    std::string out;
    const int rows = std::min(model.rows(), terminalRows);
    const int columns = std::min(model.columns(), terminalColumns);
    if (!valid_ || rows != rows_ || columns != columns_) {
        out += resetAttributes;
        out += wrapOff;
        out += clearAll;
        rows_ = rows;
        columns_ = columns;
        // Blanks match the terminal just cleared, so blank cells cost no bytes in this frame.
        front_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), ' ');
        cursorRow_ = 1;
        cursorColumn_ = 1;
        valid_ = true;
    }
    bool hidden = false;
    for (int r = 1; r <= rows; ++r) {
        const std::string_view row = model.rowBytes(r);
        unsigned char* shown = &front_[static_cast<std::size_t>((r - 1) * columns)];
        for (int c = 1; c <= columns; ++c) {
            const auto byte = static_cast<unsigned char>(row[static_cast<std::size_t>(c - 1)]);
            if (shown[c - 1] == byte) continue;
            const char32_t glyph = cp437::displayGlyph(byte);
            // Different bytes can look the same, as 0 and the space do; such a cell needs no
            // output, and the copy may keep the old byte.
            if (cp437::displayGlyph(shown[c - 1]) == glyph) continue;
            if (!hidden && cursorShown_) {
                out += hideCursor;  // no cursor flicker across the frame
                cursorShown_ = false;
            }
            hidden = true;
            // Changes in columns 5 to 7 of a row take one move and three glyphs, as each glyph
            // leaves the cursor at the next cell.
            if (cursorRow_ != r || cursorColumn_ != c) moveTo(out, r, c);
            out += cp437::displayUtf8(byte);
            shown[c - 1] = byte;
            cursorRow_ = r;
            cursorColumn_ = c + 1;
            // At the last column terminals differ in where the cursor stays;
            // a symbol's width is the terminal's own guess. Either way the
            // next cell gets an explicit position.
            if (c == terminalColumns || glyph >= U'\u2000') cursorRow_ = cursorColumn_ = 0;
        }
    }
    const int row = std::min(model.cursorRow(), rows);
    const int column = std::min(model.cursorColumn(), columns);
    if (row != cursorRow_ || column != cursorColumn_) {
        moveTo(out, row, column);
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    if (model.cursorVisible() != cursorShown_) {
        out += model.cursorVisible() ? showCursor : hideCursor;
        cursorShown_ = model.cursorVisible();
    }
    return out;
}

std::string ScreenPainter::release(const ScreenModel& model, int terminalRows) {
    std::string out;
    out += resetAttributes;
    out += wrapOn;
    out += showCursor;
    cursorShown_ = true;
    // Without a valid copy there is no painted row to go below, so the cursor stays put.
    if (!valid_) return out;
    int last = 0;
    for (int r = 1; r <= rows_; ++r) {
        const std::string_view row = model.rowBytes(r);
        if (std::any_of(row.begin(), row.end(),
                        [](char c) { return cp437::displayGlyph(static_cast<unsigned char>(c)) != U' '; }))
            last = r;
    }
    // With text down to row 3 the cursor goes to row 4; with text in row 25 of 25 painted rows,
    // the line feed makes the step.
    if (last < std::min(rows_, terminalRows)) {
        moveTo(out, last + 1, 1);
    } else {
        moveTo(out, last, 1);
        out += "\r\n";  // below the bottom row: the terminal scrolls once
    }
    cursorRow_ = cursorColumn_ = 0;
    return out;
}

}  // namespace veldris
