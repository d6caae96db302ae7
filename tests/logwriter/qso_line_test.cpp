#include "logwriter/log_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/contact_record.h"

namespace veldris {
namespace {

using testing::contactRecord;

Text lineOf(const QsoRecord& qso) {
    Text line = "what the buffer held before";
    formatQsoLine(qso, line);
    return line;
}

// The date and time as the line shows them, whatever their length.
TEST(QsoLine, PiecesOfTheDateAndTime) {
    struct Row {
        const char* in;
        const char* date;
        const char* time;
    };
    const Row rows[] = {
        {"19950902", "02.09.1995", "19:02"},
        {"950902", "02.02.9509", "95:02"},
        {"", "..", ":"},
        {"7", "7..7", "7:7"},
        {"1995", "95..1995", "19:95"},
        {"14:00", "00.0.14:0", "14:00"},
    };
    for (const Row& r : rows) {
        const Text front = Text(r.date) + "   " + r.time + "   ";
        EXPECT_EQ(lineOf(contactRecord(r.in, r.in, "", 0, 0, 0, 0, "", 0)).substr(0, front.size()), front)
            << "date and time '" << r.in << "'";
    }
}

// Both exchange fields, 7 wide from columns 37 and 47.
TEST(QsoLine, ExchangeFillsTheSerialToThreeDigits) {
    struct Row {
        float report, serial;
        const char* field;
    };
    const Row rows[] = {
        {59, 1, "59001  "},   {59, 12, "59012  "},    {599, 123, "599123 "}, {59, 1234, "591234 "},
        {0, 0, "0000   "},    {59, 0, "59000  "},     {59, -3, "590-3  "},   {59, -12, "59-12  "},
        {-5, 7, "-5007  "},   {59, 2.5, "592.5  "},
        {599, 12345, "5991234"},  // "59912345", cut to the field
    };
    for (const Row& r : rows) {
        const Text line = lineOf(contactRecord("19950902", "1400", "QQ3X", r.report, r.serial, r.report, r.serial, "JO40XP", 0));
        EXPECT_EQ(line.substr(36, 7), r.field) << "sent " << r.report << " with " << r.serial;
        EXPECT_EQ(line.substr(46, 7), r.field) << "received " << r.report << " with " << r.serial;
    }
}

TEST(QsoLine, WholeLinesInTheirColumns) {
    struct Row {
        QsoRecord qso;
        const char* expected;
    };
    const Row rows[] = {
        {contactRecord("19950902", "1400", "QQ2KLM", 52, 1, 55, 1, "JO40XP", 325),
         "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325"},
        {contactRecord("19950902", "1401", "QQ8PWS", 53, 2, 59, 2, "JO54VC", 723),
         "02.09.1995   14:01   QQ8PWS         53002     59002     JO54VC      723"},
        // 15 characters fill the field, the exchange follows directly; longer is cut.
        {contactRecord("19950902", "1402", "QQ1ABCDEFGH/P/M", 599, 3, 599, 4, "JO40XP", 1),
         "02.09.1995   14:02   QQ1ABCDEFGH/P/M599003    599004    JO40XP        1"},
        {contactRecord("19950902", "1402", "QQ1ABCDEFGH/P/MM", 599, 3, 599, 4, "JO40XP", 1),
         "02.09.1995   14:02   QQ1ABCDEFGH/P/M599003    599004    JO40XP        1"},
        // An exchange longer than its field loses its end.
        {contactRecord("19950902", "1403", "QQ3X", 599, 12345, 59, 1234, "JO40XP", 0),
         "02.09.1995   14:03   QQ3X           5991234   591234    JO40XP        0"},
        {contactRecord("19950902", "1404", "QQ3X", 59, 0, 59, -3, "JO40", 99999),
         "02.09.1995   14:04   QQ3X           59000     590-3     JO40    99999"},
        {contactRecord("19950902", "1405", "QQ3X", 59, 1, 59, 1, "JO40XP", 100000),
         "02.09.1995   14:05   QQ3X           59001     59001     JO40XP    %100000"},
        {contactRecord("19950902", "1406", "QQ3X", 59, 1, 59, 1, "JO40XP", 324.5),
         "02.09.1995   14:06   QQ3X           59001     59001     JO40XP      325"},
        {contactRecord("19950902", "1406", "QQ3X", 59, 1, 59, 1, "JO40XP", -0.3f),
         "02.09.1995   14:06   QQ3X           59001     59001     JO40XP       -0"},
        {contactRecord("", "", "", 0, 0, 0, 0, "", 0), "..   :                  0000      0000              0"},
    };
    for (const Row& r : rows) EXPECT_EQ(lineOf(r.qso), r.expected) << "call '" << r.qso.call << "'";
}

// A usual date and time put every piece in a fixed column, the numbers
// written three digits at a time; every other line is written piece after
// piece. Both ways give the same line for the numbers on either side of
// every edge of the fixed one, calls and locators of any length, and one
// buffer reused from line to line, longer or shorter.
TEST(QsoLine, FixedColumnsGiveThePieceByPieceLine) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float reports[] = {0, 5, 59, 599, 999, 1000, 12345, -0.0f, -5, 2.5f, 1e7f, notANumber};
    const float serials[] = {0,    1,      12,      999,     1000,    1001, 9999,     9999.5f, 10000, 10001,
                             99999, 999999, 1000000, 9999999, 1e7f,    16777216, -3,       -0.0f,   2.5f,  infinity};
    const float distances[] = {0, 9, 99, 999, 1000, 1001, 99999, 100000, 123456, 99999.5f, 324.5f, -0.3f, -0.0f, 1e20f,
                               notANumber};
    const char* calls[] = {"", "QQ3X", "QQ1ABCDEFGH/P/M", "QQ1ABCDEFGH/P/MM"};
    const char* locators[] = {"", "JO40", "JO40XP", "JO40XP12"};
    Text fixed;
    int failures = 0;
    for (const float report : reports)
        for (const float serial : serials)
            for (const float km : distances)
                for (const char* call : calls)
                    for (const char* locator : locators) {
                        const QsoRecord qso = contactRecord("19960203", "1417", call, report, serial, serial, report,
                                                            locator, km);
                        formatQsoLine(qso, fixed);
                        Text pieceByPiece;
                        detail::formatQsoLinePieceByPiece(qso, pieceByPiece);
                        if (fixed != pieceByPiece) {
                            ADD_FAILURE() << "report " << report << ", serial " << serial << ", km " << km << ", call '"
                                          << call << "', locator '" << locator << "':\n  '" << fixed << "'\n  '"
                                          << pieceByPiece << "'";
                            if (++failures >= 10) return;
                        }
                    }
}

TEST(QsoLine, UsualLineEndsInColumn71AndShorterPiecesMoveTheRest) {
    const Text usual = lineOf(contactRecord("19960203", "1417", "QQ9YHI", 59, 1, 57, 12, "JO40VH", 80));
    EXPECT_EQ(usual.size(), 71u);
    EXPECT_EQ(usual.substr(66, 5), "   80");
    // A 4-character locator ends in column 60 and the km field takes 65 to 69.
    const Text shortLoc = lineOf(contactRecord("19960203", "1417", "QQ9YHI", 59, 1, 57, 12, "JO40", 80));
    EXPECT_EQ(shortLoc.substr(56, 4), "JO40");
    EXPECT_EQ(shortLoc.size(), 69u);
}

}  // namespace
}  // namespace veldris
