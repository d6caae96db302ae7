// The records of the intermediate file, read back as one stream of items:
// two header records of 3 and 21 items, then one contact record of 15
// items after the other. Records are delimited by item counts alone.
#pragma once

#include <array>
#include <cstddef>

#include "control/program.h"
#include "convert/item_stream.h"
#include "records/contest_records.h"
#include "records/record_output.h"

namespace veldris {

class RecordReader {
public:
    // Reads the intermediate file that stage 1 left open as file 3, from
    // its start.
    explicit RecordReader(Program& p);

    // Two read steps: the first header record (text, number, headerNote),
    // then the second (text, ownCall, ownLocator, six texts, twelve
    // numbers). A field that is not reached stays empty.
    LogHeader readLogHeader();

    // One read step of 15 items, each read with its kind, into the record
    // that the reader keeps; nullptr at the end of the data. At the end a
    // record's items that were reached are overwritten, and the rest keep
    // the previous contact's values.
    const QsoRecord* readQsoRecord();

    // The next contact as its line lies in the buffer, where it is a usual
    // line held whole, with nothing read; nullptr for any other, which
    // readQsoRecord then reads. passHeldContact() goes behind the line.
    // In a pass after the first, a line held in the first is looked at
    // again up to its last item that an output writes, and its items left
    // are not: the line is taken up to its CR LF. The passes read the same
    // file; were it changed in between, the items written are still
    // checked and no look goes past the bytes held.
    const HeldContact* heldContact();
    void passHeldContact() {
        file_->consume(held_.size);
        ++contact_;
    }

    // Back to the start of the intermediate file, for another pass over
    // the same records.
    void rewind();

    // Closes the intermediate file.
    void close();

private:
    Program& p_;
    // The intermediate file, open for reading from rewind() to close(): a
    // contact's read looks it up no more.
    InputFile* file_ = nullptr;
    QsoRecord qso_;
    HeldContact held_;
    UsualLine::Room room_;

    // The contacts, counted from 0 in each pass, whose lines were held
    // whole in the first pass: runs of them, first and behind the last, as
    // many as the room holds (those behind are looked at in full).
    struct Run {
        long long first;
        long long behind;
    };
    // A contact held right behind the run before, as nearly every one is,
    // lengthens it in line; any other is noted out of line.
    void noteHeld() {
        if (runCount_ != 0 && runs_[runCount_ - 1].behind == contact_) [[likely]]
            ++runs_[runCount_ - 1].behind;
        else
            noteOtherHeld();
    }
    void noteOtherHeld();
    bool heldBefore();
    static constexpr std::size_t mostRuns = 64;
    std::array<Run, mostRuns> runs_{};
    std::size_t runCount_ = 0;
    // In a later pass: the first run that does not lie before contact_.
    std::size_t nextRun_ = 0;
    long long contact_ = 0;
    bool started_ = false;
    bool laterPass_ = false;
};

}  // namespace veldris
