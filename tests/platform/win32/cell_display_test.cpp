// What the console display writes: only the cells that changed.
#include "platform/win32/cell_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/screen_model.h"
#include "text/cp437.h"

namespace veldris {
namespace {

// What a console shows of the model's row, as the display keeps it.
std::vector<wchar_t> shownRow(const ScreenModel& model, int row) {
    std::vector<wchar_t> out;
    for (int c = 1; c <= model.columns(); ++c) out.push_back(static_cast<wchar_t>(cp437::displayGlyph(model.cell(row, c))));
    return out;
}

TEST(CellDisplay, OnlyTheChangedCellsOfARowAreWritten) {
    ScreenModel model;
    model.printText("Pfad angeben");
    std::vector<wchar_t> shown = shownRow(model, 1);
    EXPECT_EQ(changedSpan(model, 1, shown.data(), model.columns()), std::nullopt);

    model.setCursor(1, 6);
    model.writeBytes("X");
    EXPECT_EQ(changedSpan(model, 1, shown.data(), model.columns()), (ChangedSpan{6, 6}));
    model.setCursor(1, 80);
    model.writeBytes("\xdb");  // a block in the last column
    EXPECT_EQ(changedSpan(model, 1, shown.data(), model.columns()), (ChangedSpan{6, 80}));

    // Byte 0 shows as a blank, so a blank on the console is no change.
    model.clearScreen();
    model.writeBytes(std::string(1, '\0'));
    std::vector<wchar_t> blank(80, L' ');
    EXPECT_EQ(changedSpan(model, 1, blank.data(), model.columns()), std::nullopt);
    // The glyph is compared, as the console shows it: a box corner.
    model.clearScreen();
    model.writeBytes("\xc9");
    EXPECT_EQ(changedSpan(model, 1, blank.data(), model.columns()), (ChangedSpan{1, 1}));
    blank[0] = L'\u2554';
    EXPECT_EQ(changedSpan(model, 1, blank.data(), model.columns()), std::nullopt);
}

}  // namespace
}  // namespace veldris
