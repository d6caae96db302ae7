// Stage 2 of the conversion: the records of the intermediate file, read
// once, handed to each output of the run in turn.
#pragma once

#include <span>

#include "app/run_plan.h"
#include "control/program.h"
#include "edi/edi_text.h"
#include "records/record_output.h"

namespace veldris {

// Announces the target on the screen, opens every output, then reads the
// log header and every contact and gives each to the outputs in their
// order; at the end of the data each output ends, then each is closed. An
// output that surveys first is shown every contact in a pass before; one
// that wrote them there is not shown them again.
// Gives the number of contacts.
long long writeOutputs(Program& p, std::span<RecordOutput* const> outputs);

// Stage 2 of the dialogue: the club log file, echoed on the screen.
void writeClubLog(Program& p);

// Stage 2 as the plan asks: the club log file, the EDI file (with the
// values of the station file) or the PDF. Gives the summary line of the
// file written: "04029603.LOG: 287 QSO, 9 Seiten, 50986 km" (the km as the
// total line shows them; for the EDI file its exact sum, without pages).
Text writePlannedOutputs(Program& p, const RunPlan& plan, const EdiHeaderValues& station);

}  // namespace veldris
