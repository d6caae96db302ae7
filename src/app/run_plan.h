// What a run is asked to do, read once from the command line: the mode, the
// names, the log options given as options, and the output wanted. The
// console set-up and the main sequence both read it; each dialogue step
// asks only for what the plan lacks.
#pragma once

#include <optional>
#include <vector>

#include "control/state.h"
#include "platform/command_text.h"

namespace veldris {

// The file a run writes from the data file.
enum class OutputKind { ClubLog, Edi, Pdf };

// The two requests answered on standard output before any console is set
// up: exactly "--version" or "--help" (on Windows also "/?").
enum class InfoRequest { None, Version, Usage };

struct RunPlan {
    RunMode runMode = RunMode::Interactive;
    InfoRequest info = InfoRequest::None;
    // The names from the command line (CommandLine and batch runs), and why
    // they cannot be used.
    Text sourceName;
    Text targetName;
    CommandLineFault commandLineFault = CommandLineFault::None;

    // The log options given as options. A scoring group makes the run a
    // batch run: no help screen, no question, no key read.
    std::optional<int> scoringGroup;
    std::optional<int> qsosPerPage;
    bool formFeed = false;
    std::optional<int> leftMargin;

    OutputKind output = OutputKind::ClubLog;
    Text stationFile;  // --station FILE, for the EDI output; empty when not given

    // A command line that cannot be run: the one-line reason (German, CP437),
    // shown on standard error with a pointer to --help; status 64.
    Text usageError;

    bool batch() const { return scoringGroup.has_value(); }
};

// Reads the command line into a plan. Never writes anything.
RunPlan parseRunPlan(const std::vector<CommandArgument>& arguments);

}  // namespace veldris
