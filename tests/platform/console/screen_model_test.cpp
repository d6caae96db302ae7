/*
 * Checks ScreenModel, a grid of one-byte cells with a cursor and a text window, in two ways. The
 * first tests drive it by hand and compare dumps, cursor and window with literal expectations. The
 * later ones send the same operations to the model and to CellByCellScreen, a slow reference kept
 * here, and compare both through expectSameAs. Both sides must get identical calls in identical
 * order, since cells, cursor, window and a pending move carry over from one operation to the next.
 */
#include "platform/console/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/error.h"

namespace veldris {
namespace {

// Fills every cell of the screen with a row's mark, so that any cell that
// output must not touch shows whether it was touched.
void fillScreen(ScreenModel& screen) {
    // The bottom row gets one byte less than the others, so its last cell stays blank. A full
    // bottom row would end in the corner and leave a move pending instead of just marking cells.
    // With 25 rows of 80 columns, row 25 holds 79 times 'Y'.
    for (int r = 1; r <= screen.rows(); ++r) {
        screen.setCursor(r, 1);
        screen.writeBytes(std::string(static_cast<std::size_t>(screen.columns() - (r == screen.rows())),
                                      static_cast<char>('A' + (r - 1) % 26)));
    }
    // Tests that set no window of their own afterwards start from the top-left cell, not from the
    // end of the marks.
    screen.setCursor(1, 1);
}

// The default of 80 is the width of a default ScreenModel; pass a count for any part of a row.
std::string rowOf(char mark, int count = 80) { return std::string(static_cast<std::size_t>(count), mark); }

// One scenario on a fresh screen. Only the rows listed are compared, and their text is given
// without trailing blanks, because dump drops those: an untouched row is the empty string. Cursor
// values are 1-based screen positions.
struct OutputCase {
    const char* name;
    std::function<void(ScreenModel&)> actions;
    std::vector<std::pair<int, std::string>> rows;  // screen row, its text
    int cursorRow;
    int cursorColumn;
    bool pending = false;
};

TEST(ScreenModel, OutputRule) {
    // 100 bytes are wider than the 80 columns, so no line end comes first. From column 75, six
    // bytes fill row 1, the next 80 fill row 2 (44 a, 36 b) and the last 14 go to row 3, which
    // puts the cursor at column 15.
    const std::string hundred = rowOf('a', 50) + rowOf('b', 50);
    // The fit is judged by the last column a text would reach: ten bytes from column 75 would end
    // in 84, past 80, while from 71 they end exactly in 80. The control byte case passes its
    // length, 9, because the literal contains a zero byte that would otherwise end the string;
    // that byte shows as a blank.
    const std::vector<OutputCase> cases = {
        {"a 10-byte text that does not fit at column 75 starts on the next row",
         [](ScreenModel& s) { s.setCursor(1, 75); s.printText("0123456789"); },
         {{1, ""}, {2, "0123456789"}}, 2, 11},
        {"a text that fits exactly ends in the last column; the cursor goes on",
         [](ScreenModel& s) { s.setCursor(1, 71); s.printText("0123456789"); },
         {{1, rowOf(' ', 70) + "0123456789"}, {2, ""}}, 2, 1},
        {"... and a line end after it leaves one empty row",
         [](ScreenModel& s) { s.setCursor(1, 71); s.printText("0123456789"); s.newLine(); },
         {{2, ""}}, 3, 1},
        {"a text wider than the window starts where the cursor stands and wraps",
         [&](ScreenModel& s) { s.setCursor(1, 75); s.printText(hundred); },
         {{1, rowOf(' ', 74) + rowOf('a', 6)}, {2, rowOf('a', 44) + rowOf('b', 36)}, {3, rowOf('b', 14)}},
         3, 15},
        {"unchecked bytes wrap without a line end first",
         [](ScreenModel& s) { s.setCursor(1, 79); s.writeBytes("xyz"); },
         {{1, rowOf(' ', 78) + "xy"}, {2, "z"}}, 2, 2},
        {"an empty text writes nothing and ends no line",
         [](ScreenModel& s) { s.setCursor(3, 80); s.printText(""); },
         {{3, ""}}, 3, 80},
        {"control bytes are glyphs",
         [](ScreenModel& s) { s.printText(std::string("\a\b\t\n\f\r\x1b\0|", 9)); },
         {{1, "•◘○◙♀♪← |"}}, 1, 10},
        {"the last byte of a text in the bottom-right cell leaves the move pending",
         [](ScreenModel& s) { s.setCursor(25, 71); s.printText("0123456789"); },
         {{24, ""}, {25, rowOf(' ', 70) + "0123456789"}}, 25, 80, true},
        {"a byte after the pending move scrolls first",
         [](ScreenModel& s) { s.setCursor(25, 71); s.printText("0123456789"); s.writeBytes("X"); },
         {{24, rowOf(' ', 70) + "0123456789"}, {25, "X"}}, 25, 2},
        {"a line end after the pending move scrolls twice",
         [](ScreenModel& s) { s.setCursor(25, 71); s.printText("0123456789"); s.newLine(); },
         {{23, rowOf(' ', 70) + "0123456789"}, {24, ""}, {25, ""}}, 25, 1},
        {"a byte inside a text that lands in the bottom-right cell scrolls at once",
         [](ScreenModel& s) { s.setCursor(25, 79); s.writeBytes("ABC"); },
         {{24, rowOf(' ', 78) + "AB"}, {25, "C"}}, 25, 2},
        {"a line end on the bottom row scrolls",
         [](ScreenModel& s) { s.setCursor(25, 1); s.printText("last"); s.newLine(); },
         {{24, "last"}, {25, ""}}, 25, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel screen;
        c.actions(screen);
        // A dump of a single row still ends with a line feed, hence the one added to the expected
        // text.
        for (const auto& [row, text] : c.rows) EXPECT_EQ(screen.dump(row, row), text + "\n") << "row " << row;
        EXPECT_EQ(screen.cursorRow(), c.cursorRow);
        EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
        EXPECT_EQ(screen.movePending(), c.pending);
    }
}

TEST(ScreenModel, ContactWindowScrollsThirtyLinesAndLeavesTheRestAlone) {
    ScreenModel screen;
    fillScreen(screen);
    screen.setTextWindow(1, 10, 79, 24);
    // Setting a window moves the cursor to its top-left cell, given here in screen coordinates.
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 1);
    for (int i = 1; i <= 30; ++i) {
        screen.printText("line " + std::to_string(i));
        screen.newLine();
    }
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(screen.dump(r, r), rowOf(static_cast<char>('A' + r - 1)) + "\n") << "row " << r;
    for (int r = 10; r <= 23; ++r) {
        const std::string line = "line " + std::to_string(r + 7);
        EXPECT_EQ(screen.dump(r, r), line + std::string(79 - line.size(), ' ') + static_cast<char>('A' + r - 1) + "\n")
            << "row " << r;
    }
    // The last line end left the bottom row of the window blank; the 'X' is row 24's mark in
    // column 80.
    EXPECT_EQ(screen.dump(24, 24), rowOf(' ', 79) + "X\n");
    EXPECT_EQ(screen.dump(25, 25), rowOf('Y', 79) + "\n");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenModel, ClearScreenBlanksOnlyTheWindow) {
    ScreenModel screen;
    fillScreen(screen);
    screen.setTextWindow(3, 2, 5, 3);
    // Moves the cursor off the window's corner, so that the check below shows clearScreen bringing
    // it back to row 2, column 3.
    screen.printText("xx");
    screen.clearScreen();
    EXPECT_EQ(screen.dump(1, 4), rowOf('A') + "\n" + "BB   " + rowOf('B', 75) + "\n" +
                                     "CC   " + rowOf('C', 75) + "\n" + rowOf('D') + "\n");
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(ScreenModel, WrapAndScrollStayInsideANarrowWindow) {
    ScreenModel screen;
    fillScreen(screen);
    screen.setTextWindow(3, 2, 5, 3);
    screen.clearScreen();
    // The window is 3 wide and 2 high. "abc" and "def" fill it, and as more bytes follow, the f in
    // the corner scrolls at once; the i does the same, which leaves "ghi" above "j".
    screen.printText("abcdefghij");  // wider than the window: wraps and scrolls
    EXPECT_EQ(screen.dump(1, 4), rowOf('A') + "\n" + "BBghi" + rowOf('B', 75) + "\n" +
                                     "CCj  " + rowOf('C', 75) + "\n" + rowOf('D') + "\n");
    // The cursor is already on the bottom row, so the line end scrolls: j moves up and the row
    // below it becomes blank.
    screen.newLine();
    EXPECT_EQ(screen.dump(2, 3), "BBj  " + rowOf('B', 75) + "\n" + "CC   " + rowOf('C', 75) + "\n");
}

TEST(ScreenModel, TextWindowIsSwappedWhenGivenBackwards) {
    ScreenModel screen;
    screen.setTextWindow(79, 24, 1, 10);
    EXPECT_EQ(screen.window(), (TextWindow{1, 10, 79, 24}));
    // A window of a single cell is valid, so equal edges must neither be rejected nor changed.
    screen.setTextWindow(7, 7, 7, 7);
    EXPECT_EQ(screen.window(), (TextWindow{7, 7, 7, 7}));
}

TEST(ScreenModel, CursorIsPlacedRelativeToTheWindow) {
    ScreenModel screen;
    screen.setCursor(16, 15);
    EXPECT_EQ(screen.cursorRow(), 16);
    EXPECT_EQ(screen.cursorColumn(), 15);
    screen.setTextWindow(1, 10, 79, 24);
    // Row 15 of a window whose top is 10 is screen row 10 + 15 - 1 = 24.
    screen.setCursor(15, 79);
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 79);
}

TEST(ScreenModel, PositionsAndWindowsThatDoNotFitAreError5) {
    struct Case {
        const char* name;
        std::function<void(ScreenModel&)> action;
    };
    // The window set up for each case is 79 wide and 15 high, so cursor row 16 and column 80 are
    // the first values outside it, although both exist on the screen.
    const std::vector<Case> cases = {
        {"cursor row 0", [](ScreenModel& s) { s.setCursor(0, 1); }},
        {"cursor column 0", [](ScreenModel& s) { s.setCursor(1, 0); }},
        {"cursor below the window", [](ScreenModel& s) { s.setCursor(16, 1); }},
        {"cursor right of the window", [](ScreenModel& s) { s.setCursor(1, 80); }},
        {"negative cursor row", [](ScreenModel& s) { s.setCursor(-1, 1); }},
        {"window left 0", [](ScreenModel& s) { s.setTextWindow(0, 10, 79, 24); }},
        {"window top 0", [](ScreenModel& s) { s.setTextWindow(1, 0, 79, 24); }},
        {"window right 0, swapped to the left", [](ScreenModel& s) { s.setTextWindow(10, 10, 0, 24); }},
        {"window right beyond the screen", [](ScreenModel& s) { s.setTextWindow(1, 10, 81, 24); }},
        {"window bottom beyond the screen", [](ScreenModel& s) { s.setTextWindow(1, 10, 79, 26); }},
        {"window with a negative value", [](ScreenModel& s) { s.setTextWindow(-3, 10, 79, 24); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel screen;
        screen.setTextWindow(1, 10, 79, 24);
        // Row 3 of this window is screen row 12. Starting away from the corner makes a window call
        // that fails after moving the cursor visible in the checks below.
        screen.setCursor(3, 4);
        try {
            c.action(screen);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number, err::illegalArgument);
        }
        // A refused call must change nothing: the old window and the old cursor are both still in
        // force.
        EXPECT_EQ(screen.window(), (TextWindow{1, 10, 79, 24}));
        EXPECT_EQ(screen.cursorRow(), 12);
        EXPECT_EQ(screen.cursorColumn(), 4);
    }
}

TEST(ScreenModel, WindowValuesAbove255AreError5OnALargeScreen) {
    // With 300 rows and columns the screen's own edges cannot be what rejects 256; 255 is accepted
    // just before.
    ScreenModel screen(300, 300);
    screen.setTextWindow(1, 1, 255, 255);
    EXPECT_THROW(screen.setTextWindow(1, 1, 256, 10), Error);
    EXPECT_THROW(screen.setTextWindow(1, 1, 10, 256), Error);
    EXPECT_EQ(screen.window(), (TextWindow{1, 1, 255, 255}));
}

TEST(ScreenModel, EraseBackStepsOverTheLeftEdgeAndUndoesAPendingMove) {
    ScreenModel screen;
    screen.setTextWindow(1, 1, 5, 2);
    // Five bytes fill the first row of the 5 by 2 window and carry the cursor to row 2. The next
    // four leave only the corner free, which the j then takes.
    screen.writeBytes("abcde");
    screen.writeBytes("fghi");
    screen.writeBytes("j");  // last of its text in the bottom-right cell
    ASSERT_TRUE(screen.movePending());
    // While a move is pending the cursor still stands on the cell just written, so erasing blanks
    // the j in place and does not step back to the i.
    EXPECT_TRUE(screen.eraseBack());
    EXPECT_EQ(screen.dump(1, 2), "abcde\nfghi\n");
    EXPECT_FALSE(screen.movePending());
    // Takes away i, h, g and f, which leaves the cursor in column 1 of the second row.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen.eraseBack());
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_TRUE(screen.eraseBack());  // over the left edge to the row above
    EXPECT_EQ(screen.dump(1, 2), "abcd\n\n");
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen.eraseBack());
    EXPECT_FALSE(screen.eraseBack());  // the window's top-left cell
    EXPECT_EQ(screen.dump(1, 2), "\n\n");
}

// The output rule done the plain way, one cell at a time, with scrolls
// that copy every cell of the window: what the model must match.
class CellByCellScreen {
public:
    // Cells lie row after row in one string, and the window starts as the whole screen. TextWindow
    // takes its values as left, top, right, bottom, so columns comes before rows.
    CellByCellScreen(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), ' '),
          window_{1, 1, columns, rows} {}

    // Takes the edges as they are, with no swap and no range check, so callers must pass an
    // ordered window that lies on the screen.
    void setTextWindow(const TextWindow& w) {
        window_ = w;
        row_ = w.top;
        column_ = w.left;
        pending_ = false;
    }
    // Row and column count from 1 within the window and become screen positions here. Nothing is
    // checked; a position outside the window would break what the writing methods rely on.
    void setCursor(int row, int column) {
        row_ = window_.top + row - 1;
        column_ = window_.left + column - 1;
        pending_ = false;
    }
    void clearScreen() {
        for (int r = window_.top; r <= window_.bottom; ++r)
            for (int c = window_.left; c <= window_.right; ++c) at(r, c) = ' ';
        setCursor(1, 1);
    }
    // A text no wider than the window that would run past its right edge gets a line end first; a
    // wider one starts in place, as it must wrap anyway. After a pending move a text of two or
    // more bytes that fits the width therefore scrolls twice, once for the move and once for the
    // line end, while a single byte scrolls once.
    void printText(std::string_view text) {
        if (static_cast<int>(text.size()) <= window_.width() &&
            column_ + static_cast<int>(text.size()) - 1 > window_.right)
            newLine();
        writeBytes(text);
    }
    void writeBytes(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Only the last byte of a call sets the flag, so it can be set here only before the
            // first byte, left by an earlier call. An empty text never gets here and leaves it
            // set.
            if (pending_) carryOut();
            at(row_, column_) = bytes[i];
            if (column_ < window_.right) {
                ++column_;
            } else if (row_ < window_.bottom) {
                ++row_;
                column_ = window_.left;
            } else if (i + 1 == bytes.size()) {
                // The cursor stays on the corner cell and the scroll is put off until the next
                // byte or line end, so a text that ends there stays fully visible.
                pending_ = true;
            } else {
                // More bytes follow, so the scroll cannot wait. The row stays the same, because
                // the bottom row is the one that was just emptied.
                scroll();
                column_ = window_.left;
            }
        }
    }
    // A pending move is carried out first and leaves the cursor on the bottom row, so the line end
    // then scrolls a second time.
    void newLine() {
        if (pending_) carryOut();
        if (row_ < window_.bottom) ++row_;
        else scroll();
        column_ = window_.left;
    }
    void eraseBack() {
        // The pending case must come first: the cursor is then on the cell to erase, and stepping
        // left would blank its neighbour instead. In the window's top-left cell nothing is erased.
        if (pending_) pending_ = false;
        else if (column_ > window_.left) --column_;
        else if (row_ > window_.top) --row_, column_ = window_.right;
        else return;
        at(row_, column_) = ' ';
    }

    char cell(int r, int c) const { return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)]; }
    // As ScreenModel::dump shows the whole screen (no cell holds byte 0).
    std::string dump() const {
        std::string out;
        for (int r = 1; r <= rows_; ++r) {
            // Trailing blanks are cut while the row is still one byte per cell; only the rest is
            // turned into UTF-8.
            std::string_view row(&cells_[static_cast<std::size_t>((r - 1) * columns_)], static_cast<std::size_t>(columns_));
            while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
            out += cp437::toUtf8(row) + "\n";
        }
        return out;
    }

    // Compares raw bytes, so blanks at the end of a row count too, unlike in dump. The cursor is
    // compared in screen coordinates on both sides.
    void expectSameAs(const ScreenModel& model) const {
        for (int r = 1; r <= rows_; ++r)
            EXPECT_EQ(model.rowBytes(r), std::string_view(&cells_[static_cast<std::size_t>((r - 1) * columns_)],
                                                           static_cast<std::size_t>(columns_)))
                << "row " << r;
        EXPECT_EQ(model.cursorRow(), row_);
        EXPECT_EQ(model.cursorColumn(), column_);
        EXPECT_EQ(model.movePending(), pending_);
    }

private:
    char& at(int r, int c) { return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)]; }
    // Called only with a move pending, so the cursor is on the window's bottom row and only its
    // column has to change.
    void carryOut() {
        pending_ = false;
        scroll();
        column_ = window_.left;
    }
    void scroll() {
        // Going from top to bottom, each row is read before it is overwritten. In a window of one
        // row this loop does nothing and the blanking below is the whole scroll.
        for (int r = window_.top; r < window_.bottom; ++r)
            for (int c = window_.left; c <= window_.right; ++c) at(r, c) = at(r + 1, c);
        for (int c = window_.left; c <= window_.right; ++c) at(window_.bottom, c) = ' ';
    }

    int rows_;
    int columns_;
    std::string cells_;
    TextWindow window_;
    // Cursor in screen coordinates, counted from 1 and kept inside window_.
    int row_ = 1;
    int column_ = 1;
    // True only while the cursor stands on the window's bottom-right cell, just after a text ended
    // there.
    bool pending_ = false;
};

TEST(ScreenModel, RandomOutputMatchesACellByCellScreen) {
    // The fixed seed makes a failing round come up again, and the trace below names its round and
    // operation.
    std::mt19937 random(1995);
    // Gives 0 to n - 1; n must be above zero, since it is used as a divisor.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + below(12);
        const int columns = 1 + below(30);
        // Few letters make columns beside a window that hold one byte.
        const int letters = 1 + below(3) * below(13);
        ScreenModel model(rows, columns);
        CellByCellScreen plain(rows, columns);
        for (int op = 0; op < 60; ++op) {
            SCOPED_TRACE("round " + std::to_string(round) + ", operation " + std::to_string(op));
            // Lengths run from 0 to one less than three screen widths, so empty texts and texts
            // that wrap over several rows both occur.
            std::string text(static_cast<std::size_t>(below(3 * columns)), ' ');
            // The number of letters lies between 1 and 25, so the bytes stay within 'a' to 'y'.
            for (char& c : text) c = static_cast<char>('a' + below(letters));
            switch (below(8)) {
                case 0: {
                    int left = 1 + below(columns), right = 1 + below(columns);
                    int top = 1 + below(rows), bottom = 1 + below(rows);
                    // The plain screen does not swap edges, so they are put in order before either
                    // side sees them.
                    if (left > right) std::swap(left, right);
                    if (top > bottom) std::swap(top, bottom);
                    model.setTextWindow(left, top, right, bottom);
                    plain.setTextWindow({left, top, right, bottom});
                    break;
                }
                case 1: {
                    // Drawn from the current window's size, which keeps the position valid; the
                    // model would throw on any other.
                    const int r = 1 + below(model.window().height()), c = 1 + below(model.window().width());
                    model.setCursor(r, c);
                    plain.setCursor(r, c);
                    break;
                }
                case 2: model.printText(text); plain.printText(text); break;
                case 3: model.writeBytes(text); plain.writeBytes(text); break;
                case 4: model.newLine(); plain.newLine(); break;
                case 5: model.eraseBack(); plain.eraseBack(); break;
                case 6: {
                    // Up to one byte more than the screen is wide, so that printLine is also tried
                    // on lines that have to wrap. It must act like printText followed by newLine.
                    const std::string line = text.substr(0, static_cast<std::size_t>(below(columns + 2)));
                    model.printLine(line);
                    plain.printText(line);
                    plain.newLine();
                    break;
                }
                default:
                    if (below(4) == 0) {
                        model.clearScreen();
                        plain.clearScreen();
                    } else {
                        const std::string shortText = text.substr(0, static_cast<std::size_t>(below(4)));
                        model.printText(shortText);
                        plain.printText(shortText);
                    }
            }
            plain.expectSameAs(model);
            // Once the two screens differ, later operations would only repeat the mismatch.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A scroll turns the window's rows as a ring: every read (a cell, a row,
// the dump) after any number of scrolls, and after the window changes
// with the ring turned anywhere, sees the rows where they were moved to.
TEST(ScreenModel, ReadsAfterManyScrollsMatchACellByCellScreen) {
    const struct {
        const char* name;
        TextWindow window;
        TextWindow next;  // the window after the scrolls
    } cases[] = {
        {"the contact window", {1, 10, 79, 24}, {1, 1, 80, 25}},
        {"the whole screen", {1, 1, 80, 25}, {1, 10, 79, 24}},
        {"one row", {5, 7, 60, 7}, {1, 5, 80, 9}},
        {"two rows, inside the next window", {3, 12, 70, 13}, {2, 11, 75, 14}},
        {"the next window overlapping the bottom", {1, 20, 80, 25}, {1, 1, 80, 22}},
    };
    for (const auto& c : cases) {
        // The lines printed below cause one scroll more than this count, so a window of h rows is
        // tried with 1 to 2h + 2 scrolls: every turn of the ring, at least twice over.
        for (int scrolls = 0; scrolls <= 2 * c.window.height() + 1; ++scrolls) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(scrolls) + " scrolls");
            ScreenModel model;
            CellByCellScreen plain(model.rows(), model.columns());
            fillScreen(model);
            // Repeats fillScreen for the plain screen, including the bottom row that is one byte
            // short.
            for (int r = 1; r <= model.rows(); ++r) {
                plain.setCursor(r, 1);
                plain.writeBytes(std::string(static_cast<std::size_t>(80 - (r == 25)), static_cast<char>('A' + r - 1)));
            }
            plain.setCursor(1, 1);
            const auto line = [&](int i) {
                // Zero to eight bytes of \xC4 vary the length, and each becomes a glyph of several
                // bytes in the dump. At 15 bytes or less, no line from the first loop wraps.
                const std::string text = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 9), '\xC4');
                model.printLine(text);
                plain.printText(text);
                plain.newLine();
            };
            model.setTextWindow(c.window.left, c.window.top, c.window.right, c.window.bottom);
            plain.setTextWindow(c.window);
            for (int i = 0; i < c.window.height() + scrolls; ++i) line(i);
            plain.expectSameAs(model);
            EXPECT_EQ(model.dump(), plain.dump());
            EXPECT_EQ(model.cell(c.window.bottom - 1, c.window.left), plain.cell(c.window.bottom - 1, c.window.left));
            // The model's window changes while its rows may be stored in turned order; the plain
            // screen has no such state, so any row read from the wrong place shows up.
            model.setTextWindow(c.next.left, c.next.top, c.next.right, c.next.bottom);
            plain.setTextWindow(c.next);
            // Three lines more than the new window has rows, so it scrolls as well. Numbering from
            // 100 keeps these lines apart from the earlier ones.
            for (int i = 0; i < c.next.height() + 3; ++i) line(100 + i);
            plain.expectSameAs(model);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Lines about as wide as a row of 80 columns are copied, and the rows a
// scroll brings in blanked, in pieces of sixteen: every width of window
// and length of line around where those pieces start and end, lines long
// and short one after the other, leave every cell as a cell-by-cell screen
// does.
TEST(ScreenModel, LinesAsWideAsARowMatchACellByCellScreen) {
    const std::size_t lengths[] = {1, 15, 16, 17, 47, 63, 64, 65, 66, 72, 78, 79, 80, 81, 82};
    for (const int width : {15, 16, 17, 63, 64, 65, 66, 72, 79, 80, 81, 82}) {
        SCOPED_TRACE("a window " + std::to_string(width) + " wide");
        // Wide enough for cells on both sides of the window: it starts in column 3, and at width
        // 82 it ends in column 84 of 90. Rows 1, 6 and 7 lie outside it as well.
        ScreenModel model(7, 90);
        CellByCellScreen plain(7, 90);
        for (int r = 1; r <= 7; ++r) {
            const std::string marks(static_cast<std::size_t>(90 - (r == 7)), static_cast<char>('A' + r - 1));
            model.setCursor(r, 1);
            model.writeBytes(marks);
            plain.setCursor(r, 1);
            plain.writeBytes(marks);
        }
        const TextWindow window{3, 2, 3 + width - 1, 5};
        model.setTextWindow(window.left, window.top, window.right, window.bottom);
        plain.setTextWindow(window);
        for (std::size_t i = 0; i < 3 * std::size(lengths); ++i) {
            // 7 and 15 share no factor, so 15 lines in a row use each length once, in the mixed
            // order 1, 65, 82, 64, 81 and so on. As 15 is odd, a length changes between even and
            // odd i from one pass to the next and so goes through both ways of printing below.
            const std::size_t length = lengths[(i * 7) % std::size(lengths)];
            SCOPED_TRACE("line " + std::to_string(i) + ", " + std::to_string(length) + " bytes");
            std::string line(length, static_cast<char>('a' + i % 26));
            // A distinct last byte shows whether the end of the line was copied, and to the right
            // column.
            line.back() = '|';
            if (i % 2 == 0) {
                model.printLine(line);
            } else {
                model.printText(line);
                model.newLine();
            }
            plain.printText(line);
            plain.newLine();
            plain.expectSameAs(model);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A scroll moves whole rows and turns the cells beside the window back
// only where a column of them holds more than one byte: whatever those
// columns hold, they stay as they were, through later windows too.
TEST(ScreenModel, ScrollingLeavesTheColumnsBesideTheWindowAsTheyWere) {
    struct Case {
        const char* name;
        std::function<char(int row)> left, right;  // the marks in columns 1 and 80
    };
    const auto same = [](char c) { return [c](int) { return c; }; };
    const auto perRow = [](int row) { return static_cast<char>('A' + row - 1); };
    // The windows below scroll rows 3 to 6. The second case has one byte in those rows of column
    // 80 but another above and below, so it is uniform only as far as the scroll reaches.
    const std::vector<Case> cases = {
        {"one byte down each column", same('|'), same('#')},
        {"one byte in the window's rows, others above and below", same('|'),
         [](int row) { return row >= 3 && row <= 6 ? 'Z' : 'Y'; }},
        {"a different byte in each row", perRow, perRow},
        {"one byte on the left, a different one in each row on the right", same('|'), perRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel model;
        CellByCellScreen plain(model.rows(), model.columns());
        for (int r = 1; r <= model.rows(); ++r) {
            // Exactly 80 bytes, so row 25 fills the corner and leaves a move pending; setting the
            // window below drops it before it can scroll the marks away.
            const std::string row = c.left(r) + std::string(78, '.') + c.right(r);
            model.setCursor(r, 1);
            model.writeBytes(row);
            plain.setCursor(r, 1);
            plain.writeBytes(row);
        }
        const auto lines = [&](int count) {
            // Ten lines in a window of four rows scroll seven times. The longest is 17 bytes, so
            // none wraps even in the window of 40 columns.
            for (int i = 1; i <= count; ++i) {
                const std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i), '-');
                model.printText(line);
                model.newLine();
                plain.printText(line);
                plain.newLine();
            }
        };
        // The second window takes in column 1 and leaves l, l, l and a blank in its rows 3 to 6.
        // When the first window returns, that column beside it holds different bytes, whatever the
        // case put there.
        for (const TextWindow& w : {TextWindow{2, 3, 79, 6}, TextWindow{1, 3, 40, 6}, TextWindow{2, 3, 79, 6},
                                    TextWindow{1, 1, 80, 25}}) {
            model.setTextWindow(w.left, w.top, w.right, w.bottom);
            plain.setTextWindow(w);
            lines(10);
            plain.expectSameAs(model);
        }
    }
}

TEST(ScreenModel, DumpShowsCodePageGlyphsAsUtf8) {
    ScreenModel screen(2, 10);
    // Each byte fills one cell, though most come out as several bytes of UTF-8. The three unused
    // cells are dropped from the dump, and the empty second row still gives its line feed.
    screen.printText("\x84\x94\x81\xE1 \xC4\xDB");
    EXPECT_EQ(screen.dump(), "äöüß ─█\n\n");
}

}  // namespace
}  // namespace veldris
