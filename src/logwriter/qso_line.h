// One contact as a fixed-column line of the club log: date, UTC time, call
// sign, sent and received exchange, locator and kilometres.
#pragma once

#include <string_view>

#include "control/state.h"

namespace veldris {

// yyyymmdd as dd.mm.yyyy (day = last two characters, month = 5th and 6th).
Text formatDate(std::string_view date);

// hhmm as hh:mm (first two and last two characters).
Text formatTime(std::string_view time);

// Report and serial number without blanks, the serial filled to three
// digits with leading zeros: 59 and 1 give "59001".
Text formatExchange(float report, float serial);

// The log line, without margin and line end; 71 characters for the usual
// input, the km field's last digit in column 71.
Text formatQsoLine(const QsoRecord& qso);

}  // namespace veldris
