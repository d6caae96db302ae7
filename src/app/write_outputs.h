// Stage 2 of the conversion: the records of the intermediate file, read
// once, handed to each output of the run in turn.
#pragma once

#include <span>

#include "control/program.h"
#include "records/record_output.h"

namespace veldris {

// Announces the target on the screen, opens every output, then reads the
// log header and every contact and gives each to the outputs in their
// order; at the end of the data each output ends, then each is closed. An
// output that surveys first is shown every contact in a pass before.
void writeOutputs(Program& p, std::span<RecordOutput* const> outputs);

// Stage 2 of the dialogue: the club log file, echoed on the screen.
void writeClubLog(Program& p);

}  // namespace veldris
