// What the conversion writes from the records: an output takes the log
// header, then each contact in the order of the data file, then the end.
// The club log (with its file, its PDF and its echo on the screen, which
// take its page texts) and the EDI file are outputs; the conversion reads
// the records once and hands each to all.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "records/contest_records.h"

namespace veldris {

// A usual contact as its line lies in the intermediate file, for an output
// that looks at a few items only: their bytes as the reads give their
// texts (each byte from 0x2D on), the date and the time of 8 and 4 digits,
// the reports, serials and km as digits alone, at most eight (their value
// the number read). Found by the reader only where it would read the same
// items from the line (in a later pass, where the items behind them were
// so in the first); the 16 bytes from an item's start may be loaded.
struct HeldContact {
    std::string_view date;
    std::string_view time;
    std::string_view call;
    // The reports and serials in the order of QsoRecord: sent, then received.
    std::array<std::string_view, 4> numbers;
    std::string_view text8;
    std::string_view locator;
    std::string_view km;
    // The line's size with its line end.
    std::size_t size = 0;
};

class RecordOutput {
public:
    virtual ~RecordOutput() = default;
    // Before any record: create the output's file, if it has one.
    virtual void open() {}
    // An output whose beginning depends on all the contacts (their number,
    // their sum) is shown every contact in a pass of its own first.
    virtual bool surveysFirst() const { return false; }
    virtual void survey(const QsoRecord&) {}
    // The same for a contact whose line the reader holds, taken as it lies:
    // false, and nothing counted, for one the output wants as a record.
    virtual bool surveyHeld(const HeldContact&) { return false; }
    // An output that surveys first may write its contacts in that pass
    // already, ahead of its beginning, which then puts them behind it: true
    // once it has, and it is shown no contact again.
    virtual bool wroteInSurvey() const { return false; }
    virtual void begin(const LogHeader& header) = 0;
    virtual void contact(const QsoRecord& qso) = 0;
    // An output that may write a contact whose line the reader holds as it
    // lies says so; the contacts go the held way only when every output
    // does. contactHeld() answers false, and writes nothing, for one the
    // output wants as a record.
    virtual bool takesHeldContacts() const { return false; }
    virtual bool contactHeld(const HeldContact&) { return false; }
    // After the last contact: the closing lines.
    virtual void end() = 0;
    // After every output's end: the file put in place.
    virtual void close() {}
};

}  // namespace veldris
