#include "app/command_line.h"

#include "text/strings.h"

namespace veldris {

void parseCommandLine(std::string_view commandText, ProgramState& state) {
    if (commandText.empty()) {
        state.runMode = RunMode::Interactive;
        return;
    }
    if (commandText == "-h" || commandText == "-?" || commandText == "-H") {
        state.runMode = RunMode::HelpRequest;
        return;
    }
    state.runMode = RunMode::CommandLine;
    const std::size_t blank = commandText.find(' ');
    state.names.sourceName = Text(commandText.substr(0, blank));
    state.names.targetName = blank == std::string_view::npos
                                 ? Text()
                                 : trimLeading(commandText.substr(blank), " ");
}

}  // namespace veldris
