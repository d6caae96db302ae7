// A contact record with the items that the outputs write, for the tests of
// the club log line and of the EDI record.
#pragma once

#include <utility>

#include "records/contest_records.h"

namespace veldris::testing {

inline QsoRecord contactRecord(Text date, Text time, Text call, float reportSent, float serialSent,
                               float reportReceived, float serialReceived, Text locator, float km, Text text8 = {}) {
    QsoRecord q;
    q.date = std::move(date);
    q.time = std::move(time);
    q.call = std::move(call);
    q.reportSent = reportSent;
    q.serialSent = serialSent;
    q.reportReceived = reportReceived;
    q.serialReceived = serialReceived;
    q.text8 = std::move(text8);
    q.locator = std::move(locator);
    q.km = km;
    return q;
}

}  // namespace veldris::testing
