// The club log as a sequence of page texts: the page header, the contact
// lines, the page breaks and the total, with the page counters of their
// own. Pure: a sink decides where the lines go (the .LOG file, the PDF).
#pragma once

#include <string_view>

#include "control/state.h"
#include "logwriter/log_text.h"
#include "records/contest_records.h"

namespace veldris {

// Where the lines of the club log go, in their order.
class ClubLogSink {
public:
    virtual ~ClubLogSink() = default;
    // A line of a page (a header, contact or total line) behind its margin.
    virtual void pageLine(std::string_view margin, std::string_view text) = 0;
    // The line between two pages, or after the total (a form feed or one
    // blank); it has no margin and belongs to no page.
    virtual void breakLine(std::string_view text) = 0;
};

class ClubLogPages {
public:
    ClubLogPages(const ConversionSettings& settings, ClubLogSink& sink);

    // The header of the first page.
    void begin(const LogHeader& header);
    // One contact line, behind a page break when the page is full.
    void contact(const QsoRecord& qso);
    // The total, on a page of its own when the last page is full, and the
    // form feed after it when one is chosen.
    void end();

    int pageNumber() const { return static_cast<int>(pageNumber_); }
    float totalKm() const { return totalKm_; }

private:
    void nextLine();
    void writeHeader();

    const ConversionSettings& settings_;
    ClubLogSink& sink_;
    LogHeader header_;
    Text margin_;
    Text line_;  // reused from contact to contact
    float pageNumber_ = 1;
    float linesOnPage_ = 0;
    float totalKm_ = 0;
};

}  // namespace veldris
