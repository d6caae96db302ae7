/*
 * Moves the intermediate file's items into the program state in file order; writeClubLog calls
 * readLogHeader once, then readQsoRecord until endOfFile is 1.
 */
#include "logwriter/records.h"

#include "control/run_files.h"
#include "convert/item_stream.h"

namespace veldris {

void readLogHeader(Program& p) {
    LogHeader& h = p.state.header;
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        // An unused item must still be read, or the later ones would land in the wrong fields.
        readTextItem(f);
        readNumberItem(f);
        readTextItem(f, h.headerNote);
    });
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        readTextItem(f);
        readTextItem(f, h.ownCall);
        readTextItem(f, h.ownLocator);
        // 3 items above, 6 texts here and 12 numbers below make 21, so the next read starts at the
        // first contact.
        for (int i = 4; i <= 9; ++i) readTextItem(f);
        for (int i = 10; i <= 21; ++i) readNumberItem(f);
    });
}

void readQsoRecord(Program& p) {
    QsoRecord& q = p.state.qso;
    p.readOrStop(intermediateFile, [&] {
        InputFile& f = p.files.input(fileNumber::intermediate);
        // Test endOfFile before using these fields: a leftover km would count twice in the total.
        readTextItem(f, q.date);
        readTextItem(f, q.time);
        readTextItem(f, q.call);
        q.reportSent = readNumberItem(f);
        q.serialSent = readNumberItem(f);
        q.reportReceived = readNumberItem(f);
        q.serialReceived = readNumberItem(f);
        readTextItem(f, q.item8);
        readTextItem(f, q.locator);
        q.km = readNumberItem(f);
        q.item11 = readNumberItem(f);
        readTextItem(f, q.item12);
        readTextItem(f, q.item13);
        readTextItem(f, q.item14);
        readTextItem(f, q.item15);
    });
}

}  // namespace veldris
