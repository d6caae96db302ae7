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
    char* contactRoom(std::size_t most) override;
    char* contactLineAt(const char* end, std::size_t most) override;
    void close() override;

private:
    Program& p_;
};

}  // namespace veldris
