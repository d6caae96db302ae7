#include "platform/console/screen_model.h"

#include <algorithm>
#include <cstring>

#include "text/cp437.h"
#include "text/error.h"

namespace veldris {

namespace {
constexpr unsigned char blank = ' ';
constexpr int largestWindowValue = 255;
}  // namespace

ScreenModel::ScreenModel(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), blank),
      window_{1, 1, columns_, rows_} {}

void ScreenModel::clearScreen() {
    for (int r = window_.top; r <= window_.bottom; ++r)
        std::memset(&at(r, window_.left), blank, static_cast<std::size_t>(window_.width()));
    row_ = window_.top;
    column_ = window_.left;
    pending_ = false;
    ++generation_;
}

void ScreenModel::setCursor(int row, int column) {
    if (row < 1 || column < 1 || row > window_.height() || column > window_.width())
        raiseError(err::illegalArgument);
    row_ = window_.top + row - 1;
    column_ = window_.left + column - 1;
    pending_ = false;
    ++generation_;
}

void ScreenModel::setTextWindow(int left, int top, int right, int bottom) {
    if (left >= right) std::swap(left, right);
    if (top >= bottom) std::swap(top, bottom);
    const bool outOfRange = left < 1 || top < 1 || right > largestWindowValue ||
                            bottom > largestWindowValue || right > columns_ || bottom > rows_;
    if (outOfRange) raiseError(err::illegalArgument);
    unturnRing();
    window_ = {left, top, right, bottom};
    // Output never writes outside the window, so this holds until the
    // window changes.
    outsideColumnsUniform_ = outsideColumnsAreUniform();
    row_ = top;
    column_ = left;
    pending_ = false;
    ++generation_;
}

bool ScreenModel::printAnyText(std::string_view text) {
    const auto length = static_cast<long long>(text.size());
    const bool lineEnd = length <= window_.width() && column_ + length - 1 > window_.right;
    if (lineEnd) newLine();
    writeBytes(text);
    return lineEnd;
}

void ScreenModel::writeBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    // Most writes end left of the window's right column (a pending move
    // leaves no room for that): the cursor then stands right after them.
    if (bytes.size() < roomInRow()) {
        writeWithinRow(bytes);
        return;
    }
    ++generation_;
    writeAcrossRows(bytes);
}

void ScreenModel::writeAcrossRows(std::string_view bytes) {
    // Row by row: the bytes that fit up to the window's right column go in
    // at once; the cursor then moves as after the byte in that column.
    while (!bytes.empty()) {
        if (pending_) carryOutPendingMove();
        const auto room = static_cast<std::size_t>(window_.right - column_ + 1);
        const std::size_t count = std::min(room, bytes.size());
        std::memcpy(&at(row_, column_), bytes.data(), count);
        bytes.remove_prefix(count);
        if (count < room) {
            column_ += static_cast<int>(count);
        } else if (row_ < window_.bottom) {
            ++row_;
            column_ = window_.left;
        } else if (bytes.empty()) {
            column_ = window_.right;
            pending_ = true;  // the last byte of the text is in the bottom-right cell
        } else {
            scrollUp();
            column_ = window_.left;
        }
    }
}

void ScreenModel::carryOutPendingMove() {
    pending_ = false;
    scrollUp();
    column_ = window_.left;
}

bool ScreenModel::eraseBack() {
    if (pending_) {
        // The cursor stands behind the bottom-right cell: that cell is the
        // one to erase, and the move into the next row is given up.
        pending_ = false;
    } else if (column_ > window_.left) {
        --column_;
    } else if (row_ > window_.top) {
        --row_;
        column_ = window_.right;
    } else {
        return false;
    }
    at(row_, column_) = blank;
    ++generation_;
    return true;
}

void ScreenModel::unturnRing() {
    if (ring_ == 0) return;
    const auto storedRowStart = [&](int index) { return cells_.begin() + index * columns_; };
    std::rotate(storedRowStart(window_.top - 1), storedRowStart(window_.top - 1 + ring_),
                storedRowStart(window_.bottom));
    ring_ = 0;
}

void ScreenModel::turnOutsideColumnsBack() {
    // Each column left and right of the window is turned back down by one
    // row, as it was before the rows moved.
    for (int c = 1; c <= columns_; ++c) {
        if (c == window_.left) c = window_.right + 1;
        if (c > columns_) break;
        const unsigned char topCell = at(window_.bottom, c);  // the old top row's cell
        for (int r = window_.bottom; r > window_.top; --r) at(r, c) = at(r - 1, c);
        at(window_.top, c) = topCell;
    }
}

bool ScreenModel::outsideColumnsAreUniform() const {
    for (int c = 1; c <= columns_; ++c) {
        if (c == window_.left) c = window_.right + 1;
        if (c > columns_) break;
        for (int r = window_.top + 1; r <= window_.bottom; ++r)
            if (cell(r, c) != cell(window_.top, c)) return false;
    }
    return true;
}

std::string ScreenModel::dump(int firstRow, int lastRow) const {
    if (lastRow < 0) lastRow = rows_;
    std::string out;
    for (int r = std::max(firstRow, 1); r <= std::min(lastRow, rows_); ++r) {
        std::string_view bytes = rowBytes(r);
        while (!bytes.empty() && cp437::displayGlyph(static_cast<unsigned char>(bytes.back())) == U' ')
            bytes.remove_suffix(1);
        cp437::appendDisplayUtf8(out, bytes);
        out += '\n';
    }
    return out;
}

}  // namespace veldris
