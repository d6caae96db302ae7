#include "logwriter/club_log.h"

namespace veldris {

ClubLog::ClubLog(const ConversionSettings& settings, std::initializer_list<ClubLogSink*> sinks)
    : settings_(settings), sinks_(sinks), margin_(marginText(settings.leftMargin)) {}

void ClubLog::open() {
    for (ClubLogSink* sink : sinks_) sink->open();
}

void ClubLog::close() {
    for (ClubLogSink* sink : sinks_) sink->close();
}

void ClubLog::line(PageLine kind, std::string_view text) {
    for (ClubLogSink* sink : sinks_) sink->pageLine(kind, static_cast<int>(pageNumber_), margin_, text);
}

void ClubLog::begin(const LogHeader& header) {
    header_ = header;
    pageHeader_ = buildPageHeader(header_, settings_, pageNumber_);
    linesOnPage_ = 0;
    writeHeader();
}

// The header made for the first page serves every page: only its page
// number changes.
void ClubLog::writeHeader() {
    renumberPageLine(pageHeader_[pageNumberRow], header_, pageNumber_);
    for (const Text& text : pageHeader_) line(PageLine::Header, text);
}

// The page is full before the line that would go beyond it, also before
// the total: a last page that is full is followed by a page that holds
// only its header and the total.
void ClubLog::nextLine() {
    linesOnPage_ += 1;
    if (linesOnPage_ <= settings_.qsosPerPage) return;
    const Text separator = pageSeparatorLine(settings_);
    for (ClubLogSink* sink : sinks_) sink->breakLine(separator);
    linesOnPage_ = 1;
    pageNumber_ += 1;
    writeHeader();
}

void ClubLog::contact(const QsoRecord& qso) {
    nextLine();
    totalKm_ += qso.km;
    formatQsoLine(qso, line_);
    line(PageLine::Contact, line_);
}

void ClubLog::end() {
    nextLine();
    line(PageLine::Total, totalLine(totalKm_));
    if (settings_.formFeed) {
        const Text formFeed = formFeedLine();
        for (ClubLogSink* sink : sinks_) sink->breakLine(formFeed);
    }
}

}  // namespace veldris
