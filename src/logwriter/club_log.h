// The club log as a sequence of page texts: the page header, the contact
// lines, the page breaks and the total, with the page counters of their
// own. Pure: sinks decide where the lines go (the .LOG file, the PDF, the
// echo on the screen); each contact line is made once for all of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "control/state.h"
#include "logwriter/log_text.h"
#include "records/record_output.h"

namespace veldris {

// What a line of a page is.
enum class PageLine { Header, Contact, Total };

// Where the lines of the club log go, in their order.
class ClubLogSink {
public:
    virtual ~ClubLogSink() = default;
    virtual void open() {}
    // A line of page `page` behind its margin.
    virtual void pageLine(PageLine kind, int page, std::string_view margin, std::string_view text) = 0;
    // A contact line, as pageLine takes one; a sink that shows contact lines
    // in a way of their own takes them here, with one argument fewer.
    virtual void contactLine(int page, std::string_view margin, std::string_view text);
    // The line between two pages, or after the total (a form feed or one
    // blank); it has no margin and belongs to no page.
    virtual void breakLine(std::string_view text) = 0;
    // The line between two pages and the header of page `page` behind it,
    // as breakLine and pageLine take them; a sink may take them at once.
    // From page to page only the header's page number row changes.
    virtual void pageBreak(std::string_view separator, int page, std::string_view margin, const PageHeader& header) {
        breakLine(separator);
        for (const Text& text : header) pageLine(PageLine::Header, page, margin, text);
    }
    virtual void close() {}

    // A sink that keeps its lines where a line can be written directly (the
    // .LOG file's held output) gives room there for a contact line of up to
    // `most` bytes, margin included, valid until its next call; null when
    // it takes lines only through pageLine, which it then always does.
    virtual char* contactRoom(std::size_t most);
    // The contact line written in that room up to `end`, taken as pageLine
    // takes one; the room for a next one of up to `most` bytes.
    virtual char* contactLineAt(const char* end, std::size_t most);
};

class ClubLog : public RecordOutput {
public:
    ClubLog(const ConversionSettings& settings, std::initializer_list<ClubLogSink*> sinks);

    void open() override;
    // The header of the first page.
    void begin(const LogHeader& header) override;
    // One contact line, behind a page break when the page is full.
    void contact(const QsoRecord& qso) override;
    // The total, on a page of its own when the last page is full, and the
    // form feed after it when one is chosen.
    void end() override;
    void close() override;

    int pages() const { return static_cast<int>(pageNumber_); }
    float totalKm() const { return totalKm_; }

private:
    void nextLine();
    void newPage();
    void line(PageLine kind, std::string_view text);
    void breakLine(std::string_view text);
    bool directContact(const QsoRecord& qso);
    [[gnu::noinline]] void contactLineForAll(const char* at, const char* end);
    [[gnu::noinline]] void growLine(std::size_t size);
    [[gnu::noinline]] void contactLineForOthers(std::string_view text);
    void sharedContact(const QsoRecord& qso);

    const ConversionSettings& settings_;
    std::vector<ClubLogSink*> sinks_;
    LogHeader header_;
    PageHeader pageHeader_;
    Text margin_;
    Text separator_;  // the line between two pages
    Text line_;  // reused from contact to contact
    // The first sink, while it gives room for contact lines: a usual line
    // is written there, with no copy and one call.
    ClubLogSink* direct_ = nullptr;
    char* room_ = nullptr;  // its room for the next contact line, null when none is held
    std::size_t roomSize_ = 0;
    float pageNumber_ = 1;
    float linesOnPage_ = 0;
    float totalKm_ = 0;
};

}  // namespace veldris
