#include "records/record_reader.h"

#include <array>
#include <string_view>

#include "control/run_files.h"
#include "convert/item_stream.h"
#include "text/numbers.h"

namespace veldris {

RecordReader::RecordReader(Program& p) : p_(p) { rewind(); }

void RecordReader::rewind() {
    p_.state.endOfFile = 0;
    p_.readOrStop(intermediateFile, [&] { p_.files.reopenForReading(fileNumber::intermediate); });
}

LogHeader RecordReader::readLogHeader() {
    LogHeader h;
    p_.readOrStop(intermediateFile, [&] {
        InputFile& f = p_.files.input(fileNumber::intermediate);
        readTextItem(f);
        readNumberItem(f);
        readTextItem(f, h.headerNote);
    });
    p_.readOrStop(intermediateFile, [&] {
        InputFile& f = p_.files.input(fileNumber::intermediate);
        readTextItem(f);
        readTextItem(f, h.ownCall);
        readTextItem(f, h.ownLocator);
        for (int i = 4; i <= 9; ++i) readTextItem(f);
        for (int i = 10; i <= 21; ++i) readNumberItem(f);
    });
    return h;
}

const QsoRecord* RecordReader::readQsoRecord() {
    QsoRecord& q = qso_;
    p_.readOrStop(intermediateFile, [&] {
        InputFile& f = p_.files.input(fileNumber::intermediate);
        // The usual line, as stage 1 writes it, in one pass over the buffer.
        if (std::array<std::string_view, 15> items; readUsualLine(f, items)) {
            q.date.assign(items[0]);
            q.time.assign(items[1]);
            q.call.assign(items[2]);
            q.reportSent = textToNumber(items[3]);
            q.serialSent = textToNumber(items[4]);
            q.reportReceived = textToNumber(items[5]);
            q.serialReceived = textToNumber(items[6]);
            q.text8.assign(items[7]);
            q.locator.assign(items[8]);
            q.km = textToNumber(items[9]);
            q.number11 = textToNumber(items[10]);
            q.text12.assign(items[11]);
            q.text13.assign(items[12]);
            q.text14.assign(items[13]);
            q.text15.assign(items[14]);
            return;
        }
        readTextItem(f, q.date);
        readTextItem(f, q.time);
        readTextItem(f, q.call);
        q.reportSent = readNumberItem(f);
        q.serialSent = readNumberItem(f);
        q.reportReceived = readNumberItem(f);
        q.serialReceived = readNumberItem(f);
        readTextItem(f, q.text8);
        readTextItem(f, q.locator);
        q.km = readNumberItem(f);
        q.number11 = readNumberItem(f);
        readTextItem(f, q.text12);
        readTextItem(f, q.text13);
        readTextItem(f, q.text14);
        readTextItem(f, q.text15);
    });
    return p_.state.endOfFile == 1 ? nullptr : &qso_;
}

void RecordReader::close() {
    p_.step([&] { p_.files.closeFile(fileNumber::intermediate); });
}

}  // namespace veldris
