#include "logwriter/records.h"

#include "control/run_files.h"
#include "convert/item_stream.h"

namespace veldris {

void readLogHeader(Program& p) {
    LogHeader& h = p.state.header;
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        readTextItem(f);
        readNumberItem(f);
        h.headerNote = readTextItem(f);
    });
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        readTextItem(f);
        h.ownCall = readTextItem(f);
        h.ownLocator = readTextItem(f);
        for (int i = 4; i <= 9; ++i) readTextItem(f);
        for (int i = 10; i <= 21; ++i) readNumberItem(f);
    });
}

void readQsoRecord(Program& p) {
    QsoRecord& q = p.state.qso;
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        q.date = readTextItem(f);
        q.time = readTextItem(f);
        q.call = readTextItem(f);
        q.reportSent = readNumberItem(f);
        q.serialSent = readNumberItem(f);
        q.reportReceived = readNumberItem(f);
        q.serialReceived = readNumberItem(f);
        q.item8 = readTextItem(f);
        q.locator = readTextItem(f);
        q.km = readNumberItem(f);
        q.item11 = readNumberItem(f);
        q.item12 = readTextItem(f);
        q.item13 = readTextItem(f);
        q.item14 = readTextItem(f);
        q.item15 = readTextItem(f);
    });
}

}  // namespace veldris
