// The club log as a sequence of page texts: the page header, the contact
// lines, the page breaks and the total, with the page counters of their
// own. Pure: sinks decide where the lines go (the .LOG file, the PDF, the
// echo on the screen); each contact line is made once for all of them.
#pragma once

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
    // The line between two pages, or after the total (a form feed or one
    // blank); it has no margin and belongs to no page.
    virtual void breakLine(std::string_view text) = 0;
    virtual void close() {}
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
    void writeHeader();
    void line(PageLine kind, std::string_view text);

    const ConversionSettings& settings_;
    std::vector<ClubLogSink*> sinks_;
    LogHeader header_;
    PageHeader pageHeader_;
    Text margin_;
    Text line_;  // reused from contact to contact
    float pageNumber_ = 1;
    float linesOnPage_ = 0;
    float totalKm_ = 0;
};

}  // namespace veldris
