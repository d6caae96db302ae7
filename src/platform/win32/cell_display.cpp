/*
 * Paints the screen model into the console window by comparing it with a copy of the glyphs last
 * written there. Updates, flushes and repaints all end in one paint routine, which first reads the
 * window's geometry, then writes one span per changed row, then sets the cursor. A new window
 * size, or a forced repaint, discards the copy so that every cell is written again. Release paints
 * a last time and hands the cursor back.
 */
#include "platform/win32/cell_display.h"

#include <algorithm>

#include "platform/console/screen_model.h"
#include "platform/stop.h"
#include "text/cp437.h"

namespace veldris {

namespace {

constexpr auto frameInterval = std::chrono::milliseconds(1000 / CellDisplay::framesPerSecond);
constexpr wchar_t notShown = 0xFFFF;  // no glyph: the cell is written in any case
constexpr DWORD usualCursorSize = 25;

wchar_t glyphOf(const ScreenModel& model, int row, int column) {
    return static_cast<wchar_t>(cp437::displayGlyph(model.cell(row, column)));
}

}  // namespace

std::optional<ChangedSpan> changedSpan(const ScreenModel& model, int row, const wchar_t* shown, int columns) {
    int first = 1;
    while (first <= columns && glyphOf(model, row, first) == shown[first - 1]) ++first;
    if (first > columns) return std::nullopt;
    // This loop needs no lower bound: the first one found a differing cell, which stops it.
    // Changes in columns 5 and 9 alone give {5, 9}, so the equal cells between them are written
    // too.
    int last = columns;
    while (glyphOf(model, row, last) == shown[last - 1]) --last;
    return ChangedSpan{first, last};
}

CellDisplay::CellDisplay(HANDLE output, const ScreenModel& model, std::function<void()> service)
    : output_(output), model_(model), service_(std::move(service)) {
    cursorSaved_ = GetConsoleCursorInfo(output_, &savedCursor_) != 0;
    // When the cursor's state can't be read, it is taken to be visible.
    cursorVisible_ = !cursorSaved_ || savedCursor_.bVisible;
}

void CellDisplay::update() {
    if (service_) service_();
    if (model_.generation() == paintedGeneration_ && model_.cursorVisible() == paintedCursorVisible_) return;
    const auto now = std::chrono::steady_clock::now();
    // A skipped frame leaves the painted generation as it was, so a later update still sees the
    // change. At 50 frames a second the gap is 20 ms.
    if (now - lastFrame_ < frameInterval) return;
    paint();
}

void CellDisplay::flush() { paint(); }

void CellDisplay::repaint() {
    valid_ = false;
    paint();
}

bool CellDisplay::takeWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) return false;
    const int windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int windowColumns = info.srWindow.Right - info.srWindow.Left + 1;
    bufferRows_ = info.dwSize.Y;
    // Only the size is compared: a window that was merely scrolled keeps its old origin.
    if (valid_ && windowRows == windowRows_ && windowColumns == windowColumns_) return true;
    // A new window size (the console sends no event for it while the keys
    // come from a pipe): the screen is the window as it is now.
    origin_ = {info.srWindow.Left, info.srWindow.Top};
    windowRows_ = windowRows;
    windowColumns_ = windowColumns;
    rows_ = std::min(model_.rows(), windowRows);
    columns_ = std::min(model_.columns(), windowColumns);
    // The old copy describes another area, so each cell is marked as differing, and the cursor
    // position below is made unknown.
    shown_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), notShown);
    cursor_ = {-1, -1};
    valid_ = true;
    return true;
}

void CellDisplay::paint() {
    if (!takeWindow()) throw ProgramStop{exitStatus::hangup};
    std::vector<CHAR_INFO> cells;
    for (int r = 1; r <= rows_; ++r) {
        wchar_t* shown = &shown_[static_cast<std::size_t>((r - 1) * columns_)];
        const auto span = changedSpan(model_, r, shown, columns_);
        if (!span) continue;
        cells.clear();
        for (int c = span->first; c <= span->last; ++c) {
            CHAR_INFO cell{};
            cell.Char.UnicodeChar = glyphOf(model_, r, c);
            cell.Attributes = attributes;
            cells.push_back(cell);
            shown[c - 1] = cell.Char.UnicodeChar;
        }
        const COORD size{static_cast<SHORT>(cells.size()), 1};
        const auto y = static_cast<SHORT>(origin_.Y + r - 1);
        // Model columns count from 1, console cells from 0, and both edges are inclusive: with
        // origin column 0, the span 5 to 9 becomes 4 to 8.
        SMALL_RECT area{static_cast<SHORT>(origin_.X + span->first - 1), y, static_cast<SHORT>(origin_.X + span->last - 1), y};
        if (!WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &area))
            throw ProgramStop{exitStatus::hangup};
    }
    if (rows_ > 0 && columns_ > 0) {
        // The model can be larger than the window, so the cursor is held at the last painted row
        // or column.
        const COORD at{static_cast<SHORT>(origin_.X + std::min(model_.cursorColumn(), columns_) - 1),
                       static_cast<SHORT>(origin_.Y + std::min(model_.cursorRow(), rows_) - 1)};
        if (at.X != cursor_.X || at.Y != cursor_.Y) {
            SetConsoleCursorPosition(output_, at);
            cursor_ = at;
        }
    }
    if (model_.cursorVisible() != cursorVisible_) {
        const CONSOLE_CURSOR_INFO cursor{cursorSaved_ ? savedCursor_.dwSize : usualCursorSize,
                                         model_.cursorVisible() ? TRUE : FALSE};
        SetConsoleCursorInfo(output_, &cursor);
        cursorVisible_ = model_.cursorVisible();
    }
    // Noted only after the writes went through; a paint that throws leaves the old values.
    paintedGeneration_ = model_.generation();
    paintedCursorVisible_ = model_.cursorVisible();
    lastFrame_ = std::chrono::steady_clock::now();
}

void CellDisplay::release() noexcept {
    try {
        paint();
    } catch (...) {
        // the console is gone; what can be put back is put back below
    }
    const CONSOLE_CURSOR_INFO cursor = cursorSaved_ ? savedCursor_ : CONSOLE_CURSOR_INFO{usualCursorSize, TRUE};
    SetConsoleCursorInfo(output_, &cursor);
    cursorVisible_ = cursor.bVisible;
    // Without a valid window the origin is not known, so the cursor stays where it is.
    if (!valid_) return;
    int last = 0;
    for (int r = 1; r <= rows_; ++r) {
        const std::string_view row = model_.rowBytes(r);
        if (std::any_of(row.begin(), row.end(),
                        [](char c) { return cp437::displayGlyph(static_cast<unsigned char>(c)) != U' '; }))
            last = r;
    }
    // Buffer rows count from 0, so origin plus last is the row just below the text. With origin 0
    // and 25 buffer rows, last 24 gives row 24, which exists; last 25 does not fit and needs the
    // scroll.
    if (origin_.Y + last < bufferRows_) {
        SetConsoleCursorPosition(output_, COORD{0, static_cast<SHORT>(origin_.Y + last)});
    } else {
        // Below the buffer's last row: the console scrolls once.
        SetConsoleCursorPosition(output_, COORD{0, static_cast<SHORT>(origin_.Y + last - 1)});
        DWORD written = 0;
        WriteConsoleW(output_, L"\n", 1, &written, nullptr);
    }
    cursor_ = {-1, -1};
}

}  // namespace veldris
