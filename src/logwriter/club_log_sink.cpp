#include "logwriter/club_log.h"

namespace veldris {

// The defaults, out of the club log's own file, so that the club log calls
// a sink's ways of its own through the sink's table without trying these
// first.

void ClubLogSink::contactLine(int page, std::string_view margin, std::string_view text) {
    pageLine(PageLine::Contact, page, margin, text);
}

char* ClubLogSink::contactRoom(std::size_t) { return nullptr; }

char* ClubLogSink::contactLineAt(const char*, std::size_t) { return nullptr; }

}  // namespace veldris
