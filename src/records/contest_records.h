// The records of a contest as the outputs take them from the intermediate
// file: the two header records, kept as the log header, then one contact
// record after the other.
#pragma once

#include "text/cp437.h"

namespace veldris {

// What the outputs take from the two header records: item 3 of the first,
// items 2 and 3 of the second. The other items are read and not kept.
struct LogHeader {
    Text headerNote;
    Text ownCall;
    Text ownLocator;
};

// One contact record: 15 items, read in this order with these kinds. Items
// whose meaning the program does not know are named by their kind and
// their place in the record.
struct QsoRecord {
    Text date;  // yyyymmdd
    Text time;  // hhmm, UTC
    Text call;
    float reportSent = 0;
    float serialSent = 0;
    float reportReceived = 0;
    float serialReceived = 0;
    Text text8;  // often the mode (SSB, CW, ...), but no logger is bound to that
    Text locator;
    float km = 0;
    float number11 = 0;
    Text text12;
    Text text13;
    Text text14;
    Text text15;
};

}  // namespace veldris
