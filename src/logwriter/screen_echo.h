// The club log's echo on the screen while it is written: the first page
// header, then every contact line in a window below it, then the total.
#pragma once

#include "control/program.h"
#include "records/record_output.h"

namespace veldris {

class ScreenEcho : public RecordOutput {
public:
    explicit ScreenEcho(Program& p) : p_(p) {}

    void begin(const LogHeader& header) override;
    void contact(const QsoRecord& qso) override;
    void end() override;

private:
    Program& p_;
    Text line_;  // reused from contact to contact
    float totalKm_ = 0;
};

}  // namespace veldris
