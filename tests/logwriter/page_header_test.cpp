/*
 * Pins down, character for character, the seven lines printed at the top of a log page. The tests
 * build their inputs through one helper and pass them to a wrapper that spreads them over the real
 * function's three arguments. One test compares a full header, the next checks where its bars and
 * labels stand, and the last feeds values too long, short or empty for their fields.
 */
#include "logwriter/log_text.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

// A page header's inputs: the log header, the settings and the page number.
struct HeaderInputs {
    LogHeader header;
    ConversionSettings settings;
    float pageNumber = 1;
};

HeaderInputs stateWith(Text call, Text locator, Text note, float group, Text band, float page) {
    HeaderInputs s;
    // The braces fill note, call, locator, not the parameters' order; a swap of these texts would
    // still compile.
    s.header = {std::move(note), std::move(call), std::move(locator)};
    s.settings.scoringGroup = group;
    s.settings.bandText = std::move(band);
    s.pageNumber = page;
    return s;
}

PageHeader buildPageHeader(const HeaderInputs& s) { return veldris::buildPageHeader(s.header, s.settings, s.pageNumber); }

TEST(PageHeader, FirstPageOfTheHelpScreenExample) {
    const PageHeader h = buildPageHeader(stateWith("QQ4RTV/P", "FF44QQ", "", 3, "432 MHz", 1));
    const PageHeader expected = {
        "Rufzeichen: QQ4RTV/P                Locator: FF44QQ   Wertungsgruppe:  3",
        Text(54, ' ') + "QRG: 432 MHz",
        "Seite     : 1" + Text(23, ' '),
        Text(72, ' '),
        "           |  Zeit |              | RST u. QSO Nummer |         | Punkte",
        "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km ",
        Text(72, '-'),
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(h[i], expected[i]) << "line " << i + 1;
}

TEST(PageHeader, ColumnsOfTheFixedLines) {
    const PageHeader h = buildPageHeader(stateWith("QQ4RTV/P", "FF44QQ", "", 3, "432 MHz", 1));
    for (int column : {12, 20, 35, 45, 55, 65}) {
        EXPECT_EQ(h[5][static_cast<std::size_t>(column - 1)], '|') << "line 6, column " << column;
        EXPECT_EQ(h[4][static_cast<std::size_t>(column - 1)] == '|', column != 45) << "line 5, column " << column;
    }
    EXPECT_EQ(h[5].substr(69, 2), "km");
    EXPECT_EQ(h[0].substr(36, 8), "Locator:");
    EXPECT_EQ(h[0].substr(54, 15), "Wertungsgruppe:");
    EXPECT_EQ(h[1].substr(54), "QRG: 432 MHz");
}

TEST(PageHeader, FieldsCutPaddedOrTakenAsRead) {
    struct Row {
        HeaderInputs state;
        int line;
        Text expected;
    };
    // The call is cut or padded to 15 characters and the page number to 5, so 123456 shows as
    // 12345 and 12 gets 3 blanks before the fixed 19. The locator is not padded: with JO40 the
    // group label starts two columns further left than with FF44QQ.
    const Row rows[] = {
        {stateWith("QQ4RTV/P", "FF44QQ", "Winter", 3, "432 MHz", 12), 3,
         "Seite     : 12" + Text(3 + 19, ' ') + "Winter"},
        {stateWith("QQ4RTV/P", "FF44QQ", "", 3, "432 MHz", 123456), 3, "Seite     : 12345" + Text(19, ' ')},
        {stateWith("QQ4ABCDEFGHIJ/P/M", "JO40", "", 20, "76 GHz", 1), 1,
         "Rufzeichen: QQ4ABCDEFGHIJ/P         Locator: JO40   Wertungsgruppe:  20"},
        {stateWith("", "", "", 7.5, "50 MHz", 1), 1,
         "Rufzeichen: " + Text(15 + 9, ' ') + "Locator:    Wertungsgruppe:  7.5"},
        {stateWith("", "", "", 7.5, "50 MHz", 1), 2, Text(54, ' ') + "QRG: 50 MHz"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(buildPageHeader(r.state)[static_cast<std::size_t>(r.line - 1)], r.expected)
            << "page " << r.state.pageNumber << ", call '" << r.state.header.ownCall << "'";
}

}  // namespace
}  // namespace veldris
