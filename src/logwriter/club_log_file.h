// The club log file: the page texts of the club log written as CR LF lines
// to file 2, which replaces the target only when it is complete.
#pragma once

#include "control/program.h"
#include "logwriter/club_log.h"

namespace veldris {

class ClubLogFile : public ClubLogSink {
public:
    explicit ClubLogFile(Program& p) : p_(p) {}

    void open() override;
    void pageLine(PageLine kind, int page, std::string_view margin, std::string_view text) override;
    void breakLine(std::string_view text) override;
    void pageBreak(std::string_view separator, int page, std::string_view margin, const PageHeader& header) override;
    char* contactRoom(std::size_t most) override;
    char* contactLineAt(const char* end, std::size_t most) override;
    void close() override;

private:
    Program& p_;
    // The lines of a page break as one text, their line ends in it but the
    // last; the page number row is the `numberRowSize_` bytes from
    // `numberRowAt_`.
    Text pageBreak_;
    std::size_t numberRowAt_ = 0;
    std::size_t numberRowSize_ = 0;
};

}  // namespace veldris
