#include "logwriter/club_log.h"

namespace veldris {

ClubLogPages::ClubLogPages(const ConversionSettings& settings, ClubLogSink& sink)
    : settings_(settings), sink_(sink), margin_(marginText(settings.leftMargin)) {}

void ClubLogPages::begin(const LogHeader& header) {
    header_ = header;
    linesOnPage_ = 0;
    writeHeader();
}

void ClubLogPages::writeHeader() {
    for (const Text& line : buildPageHeader(header_, settings_, pageNumber_)) sink_.pageLine(margin_, line);
}

// The page is full before the line that would go beyond it, also before
// the total: a last page that is full is followed by a page that holds
// only its header and the total.
void ClubLogPages::nextLine() {
    linesOnPage_ += 1;
    if (linesOnPage_ <= settings_.qsosPerPage) return;
    sink_.breakLine(pageSeparatorLine(settings_));
    linesOnPage_ = 1;
    pageNumber_ += 1;
    writeHeader();
}

void ClubLogPages::contact(const QsoRecord& qso) {
    nextLine();
    totalKm_ += qso.km;
    formatQsoLine(qso, line_);
    sink_.pageLine(margin_, line_);
}

void ClubLogPages::end() {
    nextLine();
    sink_.pageLine(margin_, totalLine(totalKm_));
    if (settings_.formFeed) sink_.breakLine(formFeedLine());
}

}  // namespace veldris
