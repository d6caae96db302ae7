// The run, step by step: help screen, file selection, log options, names,
// the two conversion stages, and the end of run with the end line.
#pragma once

#include <functional>
#include <string_view>

#include "app/run_plan.h"
#include "control/program.h"
#include "edi/edi_text.h"

namespace veldris {

// Where a batch run's summary line goes (a CP437 text without line end).
using LineSink = std::function<void(std::string_view)>;

// Runs the whole sequence for the plan read from the command line. Returns
// after the end line with the exit status: 0, or the usage error for names
// that cannot be used; an immediate stop (error trap, operator break)
// leaves as ProgramStop. A batch run (the plan gives a scoring group) shows
// no help screen and asks nothing: its names and log options come from the
// plan, and a finished log ends with the summary line given to `summary`.
int runMainSequence(Program& p, const RunPlan& plan, const LineSink& summary = {});

// Composes sourceFile and targetFile from the directory and the names. A
// name shorter than 2 characters, a number of names other than two, or a
// name with a character outside code page 437 shows its message and goes to
// the end of run with the usage error.
void composeAndTestNames(Program& p);

// The values of the run's station file (none when it has none). A file
// that cannot be read or used shows its message and goes to the end of
// run with the usage error, before anything is written.
EdiHeaderValues loadStationFile(Program& p, const RunPlan& plan);

// Stops with a refusal, before anything is written, when the log would
// replace a file that must stay: a target whose name ends in ".DAT", a
// target that is the data file or the intermediate file, or a data file
// that is the intermediate file.
void refuseNamesOfFilesThatMustStay(Program& p);

}  // namespace veldris
