#include "logwriter/club_log.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "logwriter/log_text.h"
#include "support/contact_record.h"

namespace veldris {
namespace {

using testing::contactRecord;

struct PageText {
    PageLine kind;
    int page;
    Text text;
};

// The lines of the club log in their order, the breaks left out.
class RecordingSink : public ClubLogSink {
public:
    void pageLine(PageLine kind, int page, std::string_view, std::string_view text) override {
        lines.push_back({kind, page, Text(text)});
    }
    void breakLine(std::string_view) override {}

    std::vector<PageText> lines;
};

// The header is made once and only its page number written again: every
// number over the one before, shorter or longer, whole or not.
TEST(ClubLogPages, PageNumberWrittenOverTheOneBefore) {
    const float pages[] = {1, 9, 10, 99, 100, 99999, 7, 100000, 123456, 3, 2.5f, 4, 1e7f, 12, 0};
    for (const char* note : {"", "UKW-Kontest Februar 1996"}) {
        const LogHeader header{note, "QQ4RTV/P", "JO50JP"};
        Text line = pageNumberLine(header, pages[0]);
        for (const float page : pages) {
            renumberPageLine(line, header, page);
            EXPECT_EQ(line, pageNumberLine(header, page)) << "page " << page << ", note '" << note << "'";
        }
    }
}

TEST(ClubLogPages, EveryPageHasTheHeaderOfItsNumber) {
    ConversionSettings settings;
    settings.scoringGroup = 3;
    settings.bandText = "144 MHz";
    settings.qsosPerPage = 1;
    const LogHeader header{"Winter", "QQ4RTV/P", "JO50JP"};
    RecordingSink sink;
    ClubLog log(settings, {&sink});
    log.open();
    log.begin(header);
    for (int n = 1; n <= 11; ++n) log.contact(contactRecord("19960203", "1400", "QQ3X", 59, n, 59, n, "JO40XP", 5));
    log.end();
    log.close();

    // Eleven pages of a header and one contact, then a page with the total.
    ASSERT_EQ(log.pages(), 12);
    ASSERT_EQ(sink.lines.size(), 12u * pageHeaderLines + 12u);
    std::size_t at = 0;
    for (int page = 1; page <= 12; ++page) {
        const PageHeader expected = buildPageHeader(header, settings, static_cast<float>(page));
        for (const Text& text : expected) {
            EXPECT_EQ(sink.lines[at].kind, PageLine::Header) << "page " << page;
            EXPECT_EQ(sink.lines[at].page, page);
            EXPECT_EQ(sink.lines[at].text, text) << "page " << page;
            ++at;
        }
        EXPECT_EQ(sink.lines[at].kind, page < 12 ? PageLine::Contact : PageLine::Total) << "page " << page;
        EXPECT_EQ(sink.lines[at].page, page);
        ++at;
    }
}

// Every line of the club log with its margin, the breaks marked, as a
// file would take them.
class WholeLineSink : public ClubLogSink {
public:
    void pageLine(PageLine, int page, std::string_view margin, std::string_view text) override {
        lines.push_back(std::to_string(page) + "|" + Text(margin) + Text(text));
    }
    void breakLine(std::string_view text) override { lines.push_back("break|" + Text(text)); }

    std::vector<Text> lines;
};

// A sink that also gives room for contact lines, a fresh one each time
// filled with a mark, so that a line written in a room it no longer holds,
// or one written past its end, shows. A contact line is on the page of the
// line before it.
class RoomSink : public WholeLineSink {
public:
    char* contactRoom(std::size_t most) override {
        room_.assign(most, '#');
        return room_.data();
    }
    char* contactLineAt(const char* end, std::size_t most) override {
        EXPECT_LE(end, room_.data() + room_.size());
        lines.push_back(std::to_string(page_) + "|" + Text(static_cast<const char*>(room_.data()), end));
        ++written;
        return contactRoom(most);
    }
    void pageLine(PageLine kind, int page, std::string_view margin, std::string_view text) override {
        room_.assign(room_.size(), '#');
        page_ = page;
        WholeLineSink::pageLine(kind, page, margin, text);
    }

    int written = 0;  // lines written in the room

private:
    int page_ = 0;
    Text room_;
};

// A sink that takes contact lines in a way of its own, as the echo on
// the screen does, and writes them as a whole line sink would.
class ContactLineSink : public WholeLineSink {
public:
    void contactLine(int page, std::string_view margin, std::string_view text) override {
        ++taken;
        WholeLineSink::pageLine(PageLine::Contact, page, margin, text);
    }

    int taken = 0;  // contact lines taken that way
};

// A sink with room gets the same lines as one without, also around the
// page breaks, for a margin wider than the room first asked for, and with
// unusual lines between usual ones, which go as whole texts; so do the
// sinks behind it, which take the lines as whole texts, one or two of
// them.
TEST(ClubLogPages, LinesWrittenInTheSinksRoomAreTheWholeLines) {
    const QsoRecord contacts[] = {
        contactRecord("19960203", "1400", "QQ9YHI", 59, 1, 59, 9, "JO40VH", 80),
        contactRecord("19960203", "1401", "QQ1ABCDEFGH/P/MM", 599, 1000, 59, 123456, "JO40", 99999),
        contactRecord("960203", "1402", "QQ3X", 59, 2, 59, 2, "JO40VH", 5),
        contactRecord("19960203", "1403", "QQ3X", 59, 3, 59, 3, "JO40VH", 2.5f),
        contactRecord("19960203", "1404", "", 1000, 4, -5, 4, "", 100000),
        contactRecord("19960203", "1405", "QQ3X", 59, 5, 59, 5, Text(40, 'L'), 7),
        contactRecord("19960203", "1406", "QQ3X", 59, 6, 59, 6, Text(200, 'L'), 7),
        contactRecord("19960203", "1407", "QQ2KLM", 52, 7, 55, 7, "JO40XP", 325),
    };
    const LogHeader header{"Winter", "QQ4RTV/P", "JO50JP"};
    for (const int margin : {0, 3, 100}) {
        ConversionSettings settings;
        settings.leftMargin = margin;
        settings.qsosPerPage = 3;
        settings.formFeed = margin == 3;
        const auto write = [&](std::initializer_list<ClubLogSink*> sinks) {
            ClubLog log(settings, sinks);
            log.open();
            log.begin(header);
            for (int round = 0; round < 2; ++round)
                for (const QsoRecord& qso : contacts) log.contact(qso);
            log.end();
            log.close();
        };
        WholeLineSink whole;
        write({&whole});
        RoomSink room;
        write({&room});
        RoomSink first;
        WholeLineSink behind;
        write({&first, &behind});
        RoomSink firstOfThree;
        ContactLineSink second, third;
        write({&firstOfThree, &second, &third});
        EXPECT_GE(room.written, 8) << "margin " << margin;
        EXPECT_EQ(first.written, room.written) << "margin " << margin;
        EXPECT_EQ(firstOfThree.written, room.written) << "margin " << margin;
        EXPECT_EQ(second.taken, room.written) << "margin " << margin;
        EXPECT_EQ(third.taken, room.written) << "margin " << margin;
        for (const std::vector<Text>* lines :
             {&room.lines, &first.lines, &behind.lines, &firstOfThree.lines, &second.lines, &third.lines}) {
            ASSERT_EQ(lines->size(), whole.lines.size()) << "margin " << margin;
            for (std::size_t i = 0; i < whole.lines.size(); ++i)
                EXPECT_EQ((*lines)[i], whole.lines[i]) << "margin " << margin << ", line " << i;
        }
    }
}

}  // namespace
}  // namespace veldris
