#include "logwriter/club_log.h"

#include <algorithm>
#include <cstring>

#include "text/word_bytes.h"

namespace veldris {

namespace {

// The room asked for a contact line: enough for the usual line behind a
// margin, so that it serves line after line.
constexpr std::size_t usualRoom = 128;

}  // namespace

ClubLog::ClubLog(const ConversionSettings& settings, std::initializer_list<ClubLogSink*> sinks)
    : settings_(settings),
      sinks_(sinks),
      margin_(marginText(settings.leftMargin)),
      separator_(pageSeparatorLine(settings)) {
    if (!sinks_.empty()) direct_ = sinks_.front();
}

void ClubLog::open() {
    for (ClubLogSink* sink : sinks_) sink->open();
}

void ClubLog::close() {
    for (ClubLogSink* sink : sinks_) sink->close();
}

// Any other line written to the sinks takes the room held for a contact
// line with it.
void ClubLog::line(PageLine kind, std::string_view text) {
    room_ = nullptr;
    for (ClubLogSink* sink : sinks_) sink->pageLine(kind, static_cast<int>(pageNumber_), margin_, text);
}

void ClubLog::breakLine(std::string_view text) {
    room_ = nullptr;
    for (ClubLogSink* sink : sinks_) sink->breakLine(text);
}

void ClubLog::begin(const LogHeader& header) {
    header_ = header;
    pageHeader_ = buildPageHeader(header_, settings_, pageNumber_);
    linesOnPage_ = 0;
    for (const Text& text : pageHeader_) line(PageLine::Header, text);
}

// The page is full before the line that would go beyond it, also before
// the total: a last page that is full is followed by a page that holds
// only its header and the total.
void ClubLog::nextLine() {
    linesOnPage_ += 1;
    if (!(linesOnPage_ <= settings_.qsosPerPage)) newPage();
}

// The header made for the first page serves every page: only its page
// number changes. Each sink takes it with the separator in one call.
void ClubLog::newPage() {
    room_ = nullptr;
    linesOnPage_ = 1;
    pageNumber_ += 1;
    renumberPageLine(pageHeader_[pageNumberRow], header_, pageNumber_);
    for (ClubLogSink* sink : sinks_) sink->pageBreak(separator_, static_cast<int>(pageNumber_), margin_, pageHeader_);
}

// The usual line written in the room of the first sink, the others taking
// it as a whole text behind it; false for a first sink without room and
// for any other line, which goes to all as a whole text.
[[gnu::always_inline]] inline bool ClubLog::directContact(const QsoRecord& qso) {
    const std::size_t most = margin_.size() + usualQsoLineRoom(qso);
    if (room_ == nullptr || most > roomSize_) {
        roomSize_ = std::max(most, usualRoom);
        room_ = direct_->contactRoom(roomSize_);
        if (room_ == nullptr) {
            direct_ = nullptr;
            return false;
        }
    }
    char* at = room_;
    if (!margin_.empty()) {
        std::memcpy(at, margin_.data(), margin_.size());
        at += margin_.size();
    }
    const char* end = formatUsualQsoLineAt(qso, at);
    if (end == nullptr) return false;
    if (sinks_.size() == 1)
        room_ = direct_->contactLineAt(end, roomSize_);
    else
        contactLineForAll(at, end);
    return true;
}

// The line written in the first sink's room, for it and the others. It is
// copied for the others first: the room may move once the line is in.
void ClubLog::contactLineForAll(const char* at, const char* end) {
    const auto size = static_cast<std::size_t>(end - at);
    if (line_.size() < size) [[unlikely]] growLine(size);
    wordbytes::copyLineBytes(line_.data(), at, size);
    room_ = direct_->contactLineAt(end, roomSize_);
    const std::string_view text(line_.data(), size);
    // Usually one other sink, the echo on the screen, which takes the line last.
    if (sinks_.size() > 2) [[unlikely]] return contactLineForOthers(text);
    sinks_[1]->contactLine(static_cast<int>(pageNumber_), margin_, text);
}

void ClubLog::contactLineForOthers(std::string_view text) {
    for (std::size_t k = 1; k < sinks_.size(); ++k)
        sinks_[k]->contactLine(static_cast<int>(pageNumber_), margin_, text);
}

void ClubLog::growLine(std::size_t size) { line_.resize(size); }

void ClubLog::contact(const QsoRecord& qso) {
    nextLine();
    totalKm_ += qso.km;
    if (direct_ != nullptr && directContact(qso)) return;
    sharedContact(qso);
}

// The sinks take a usual line from the reused buffer as it is, its size
// changed only to make room.
void ClubLog::sharedContact(const QsoRecord& qso) {
    const std::size_t most = usualQsoLineRoom(qso);
    if (line_.size() < most) line_.resize(most);
    if (const char* end = formatUsualQsoLineAt(qso, line_.data())) {
        line(PageLine::Contact, std::string_view(line_.data(), static_cast<std::size_t>(end - line_.data())));
        return;
    }
    formatQsoLine(qso, line_);
    line(PageLine::Contact, line_);
}

void ClubLog::end() {
    nextLine();
    line(PageLine::Total, totalLine(totalKm_));
    if (settings_.formFeed) breakLine(formFeedLine());
}

}  // namespace veldris
