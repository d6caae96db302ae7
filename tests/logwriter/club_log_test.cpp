#include "logwriter/club_log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veldris
