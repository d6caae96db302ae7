// The records of the intermediate file, read back as one stream of items:
// two header records of 3 and 21 items, then one contact record of 15 items
// after the other. Records are delimited by item counts alone.
#pragma once

#include "control/program.h"

namespace veldris {

// Two read steps on file 3: the first header record (text, number,
// headerNote), then the second (text, ownCall, ownLocator, six texts,
// twelve numbers). Fills state.header; an item that is not reached keeps
// its previous value.
void readLogHeader(Program& p);

// One read step of 15 items into state.qso, each item read with its kind.
// At the end of the data the rest of the record keeps its previous values
// and endOfFile is 1.
void readQsoRecord(Program& p);

}  // namespace veldris
