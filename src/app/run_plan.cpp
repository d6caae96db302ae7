#include "app/run_plan.h"

#include "app/command_line.h"

namespace veldris {

RunPlan parseRunPlan(const std::vector<CommandArgument>& arguments) {
    RunPlan plan;
    ProgramState state;
    parseCommandLine(arguments, state);
    plan.runMode = state.runMode;
    plan.sourceName = state.names.sourceName;
    plan.targetName = state.names.targetName;
    plan.commandLineFault = state.commandLineFault;
    return plan;
}

}  // namespace veldris
