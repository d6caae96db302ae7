/*
 * Checks ScreenPainter by feeding the bytes it returns to an EmulatedTerminal and comparing the
 * result with the ScreenModel they were painted from. A painter remembers what it has sent, so
 * each test keeps one painter with one terminal and feeds its output in order. The tests cover
 * long runs of random changes, the exact bytes of a small change, a terminal smaller than the
 * model, and the cursor position after release.
 */
#include "platform/console/screen_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/console/screen_model.h"
#include "support/pty_screen.h"

namespace veldris {
namespace {

using testing::EmulatedTerminal;

// After every frame the emulated terminal must show the model cell for
// cell, with the cursor where the model has it, and never have scrolled.
TEST(TerminalPainter, FramesOfChangesKeepTheTerminalEqualToTheModel) {
    std::mt19937 random(20240601);
    ScreenModel model;
    ScreenPainter painter;
    EmulatedTerminal terminal(25, 80);
    for (int frame = 0; frame < 300; ++frame) {
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            switch (random() % 7) {
                case 0: model.newLine(); break;
                // Both values come from the current window's size, so the call stays valid after
                // case 4 has narrowed the window.
                case 1: model.setCursor(1 + static_cast<int>(random() % static_cast<unsigned>(model.window().height())),
                                        1 + static_cast<int>(random() % static_cast<unsigned>(model.window().width())));
                    break;
                case 2: model.clearScreen(); break;
                case 3: model.setCursorVisible(random() % 2 == 0); break;
                case 4:
                    if (random() % 4 == 0) model.setTextWindow(1, 10, 79, 24);
                    else model.setTextWindow(1, 1, 80, 25);
                    break;
                default: {
                    // Up to 119 bytes, so some texts are wider than the 80 columns and wrap or
                    // scroll the model.
                    std::string text(random() % 120, ' ');
                    for (auto& c : text) c = static_cast<char>(random() % 256);  // every byte a glyph
                    model.printText(text);
                }
            }
        }
        terminal.feed(painter.paint(model, 25, 80));
        // The terminal keeps its contents between frames, so one missed cell would spoil later
        // ones too; the test stops at the first difference.
        ASSERT_EQ(terminal.text(), model.dump()) << "frame " << frame;
        ASSERT_EQ(terminal.cursor(), std::make_pair(model.cursorRow(), model.cursorColumn())) << "frame " << frame;
        ASSERT_EQ(terminal.cursorVisible(), model.cursorVisible()) << "frame " << frame;
        ASSERT_EQ(terminal.scrolledLines(), 0) << "frame " << frame;
    }
}

TEST(TerminalPainter, UnchangedModelSendsNothingAndChangesSendOnlyTheirCells) {
    ScreenModel model;
    ScreenPainter painter;
    // The first frame only tells the painter what is on the terminal; its bytes do not matter
    // here.
    painter.paint(model, 25, 80);
    EXPECT_EQ(painter.paint(model, 25, 80), "");
    model.setCursor(5, 10);
    model.printText("ab");
    // One move to row 5, column 10, then the two cells. Printing them leaves the terminal's cursor
    // in column 12, where the model has it, so no second move follows.
    EXPECT_EQ(painter.paint(model, 25, 80), "\x1b[5;10Hab");
}

TEST(TerminalPainter, SmallerTerminalShowsWhatFits) {
    ScreenModel model;
    ScreenPainter painter;
    EmulatedTerminal terminal(20, 60);
    model.setCursor(25, 80);
    model.printText("X");
    model.setCursor(20, 55);
    // The text covers columns 55 to 64, of which a terminal 60 wide shows six bytes, "012345". The
    // model's cursor in column 65 is shown in the last column, 60.
    model.printText("0123456789");
    terminal.feed(painter.paint(model, 20, 60));
    EXPECT_EQ(terminal.row(20), std::string(54, ' ') + "012345");
    EXPECT_EQ(terminal.scrolledLines(), 0);
    EXPECT_EQ(terminal.cursor(), std::make_pair(20, 60));
}

TEST(TerminalPainter, ReleasePutsTheCursorBelowTheLastRowInUse) {
    struct Case {
        int lastRow;
        std::pair<int, int> cursor;
        int scrolled;
    };
    // With nothing printed the cursor stays at the top; with row 7 in use it goes to row 8. Below
    // row 25 there is no row, so the terminal scrolls once and the cursor ends on row 25.
    for (const Case& c : {Case{0, {1, 1}, 0}, Case{7, {8, 1}, 0}, Case{25, {25, 1}, 1}}) {
        SCOPED_TRACE(c.lastRow);
        ScreenModel model;
        ScreenPainter painter;
        EmulatedTerminal terminal(25, 80);
        if (c.lastRow > 0) {
            model.setCursor(c.lastRow, 3);
            model.printText("end");
        }
        // Moves the cursor away from the text, so the position after release must come from the
        // rows in use and not from the cursor.
        model.setCursor(1, 1);
        terminal.feed(painter.paint(model, 25, 80));
        terminal.feed(painter.release(model, 25));
        EXPECT_EQ(terminal.cursor(), c.cursor);
        EXPECT_EQ(terminal.scrolledLines(), c.scrolled);
        EXPECT_TRUE(terminal.cursorVisible());
    }
}

}  // namespace
}  // namespace veldris
