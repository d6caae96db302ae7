// The club log file: the page texts of the club log written as CR LF lines
// to file 2, which replaces the target only when it is complete.
#pragma once

#include "control/program.h"
#include "logwriter/club_log.h"
#include "records/record_output.h"

namespace veldris {

class ClubLogFile : public RecordOutput, private ClubLogSink {
public:
    explicit ClubLogFile(Program& p);

    void open() override;
    void begin(const LogHeader& header) override { pages_.begin(header); }
    void contact(const QsoRecord& qso) override { pages_.contact(qso); }
    void end() override { pages_.end(); }
    void close() override;

    const ClubLogPages& pages() const { return pages_; }

private:
    void pageLine(std::string_view margin, std::string_view text) override;
    void breakLine(std::string_view text) override;

    Program& p_;
    ClubLogPages pages_;
};

}  // namespace veldris
