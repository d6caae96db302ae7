// What the conversion writes from the records: an output takes the log
// header, then each contact in the order of the data file, then the end.
// The club log (with its file, its PDF and its echo on the screen, which
// take its page texts) and the EDI file are outputs; the conversion reads
// the records once and hands each to all.
#pragma once

#include "records/contest_records.h"

namespace veldris {

class RecordOutput {
public:
    virtual ~RecordOutput() = default;
    // Before any record: create the output's file, if it has one.
    virtual void open() {}
    // An output whose beginning depends on all the contacts (their number,
    // their sum) is shown every contact in a pass of its own first.
    virtual bool surveysFirst() const { return false; }
    virtual void survey(const QsoRecord&) {}
    virtual void begin(const LogHeader& header) = 0;
    virtual void contact(const QsoRecord& qso) = 0;
    // After the last contact: the closing lines.
    virtual void end() = 0;
    // After every output's end: the file put in place.
    virtual void close() {}
};

}  // namespace veldris
