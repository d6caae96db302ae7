// The club log's echo on the screen while it is written: the first page
// header, then every contact line in a window below it, then the total.
#pragma once

#include "control/program.h"
#include "logwriter/club_log.h"

namespace veldris {

class ScreenEcho : public ClubLogSink {
public:
    explicit ScreenEcho(Program& p) : p_(p), console_(p.console) {}

    void pageLine(PageLine kind, int page, std::string_view margin, std::string_view text) override;
    void contactLine(int, std::string_view, std::string_view text) override { console_.printLine(text); }
    void breakLine(std::string_view) override {}

private:
    void headerLine(int page, std::string_view text);

    Program& p_;
    Console& console_;  // the program's, one step nearer for each contact line
    int headerLinesShown_ = 0;
};

}  // namespace veldris
