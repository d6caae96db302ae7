// The EDI file of a run: its header, which counts and sums the contacts,
// and one record line per contact, written as CR LF lines to file 2, which
// replaces the target only when it is complete.
//
// The header needs every contact's figures, so the contacts are surveyed
// in a pass of their own, which also checks every value before the header
// is made. Where file 2 is a new file, that pass writes the record lines
// to it as well, and the header is put in front of them. A record line
// shows the mode code only where item 8 is a mode word in every contact:
// the first contact whose item 8 is none drops the lines written, as does
// a write that fails, and the record lines are then written in a second
// pass behind the header, as for any other file 2.
#pragma once

#include "control/program.h"
#include "edi/edi_text.h"
#include "records/record_output.h"

namespace veldris {

class EdiFile : public RecordOutput {
public:
    // `station` holds the values of the station file (none without one).
    EdiFile(Program& p, const EdiHeaderValues& station);

    void open() override;
    bool surveysFirst() const override { return true; }
    void survey(const QsoRecord& qso) override;
    bool surveyHeld(const HeldContact& contact) override;
    bool wroteInSurvey() const override { return early_; }
    void begin(const LogHeader& header) override;
    void contact(const QsoRecord& qso) override;
    bool takesHeldContacts() const override { return true; }
    bool contactHeld(const HeldContact& contact) override;
    void end() override {}
    void close() override;

    const EdiSummary& summary() const { return summary_; }

private:
    // The contact that the usual way does not take, at its line: out of
    // line, so that the usual contact's way is short.
    [[gnu::noinline]] void surveyOther(const QsoRecord& qso);
    // Room for a record line of up to `most` bytes, larger than the room held.
    [[gnu::noinline]] void makeRoom(std::size_t most);
    // The end at `end` of the survey's record line: the lines written in
    // the survey are dropped where it cannot be written or shows no mode
    // code that every line before it shows.
    void endEarlyLine(const char* end);
    [[gnu::noinline]] void dropEarlyLines();
    void writeLine(std::string_view text);
    [[noreturn]] void stop(const EdiStop& why);

    Program& p_;
    const EdiHeaderValues& station_;
    EdiSummary summary_;
    EdiNotices notices_;
    long long surveyed_ = 0;
    // The survey writes the record lines, and they are all there so far.
    bool early_ = false;
    // The room for the next record line, held by the file table.
    char* room_ = nullptr;
    std::size_t roomSize_ = 0;
};

}  // namespace veldris
