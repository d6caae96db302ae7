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
    state.files.sourceName = Text(commandText.substr(0, blank));
    state.files.targetName = blank == std::string_view::npos
                                 ? Text()
                                 : trimLeading(commandText.substr(blank), " ");
}

void composeAndTestNames(Program& p) {
    FileSelection& f = p.state.files;
    p.step([&] { f.sourceFile = join(f.directory, f.sourceName); });
    p.step([&] { f.targetFile = join(f.directory, f.targetName); });
    if (textLength(f.sourceFile) < 2 || textLength(f.targetFile) < 2) {
        p.console.printText(Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile +
                            Text(" nicht gültig!"_cp));
        p.endOfRun();
    }
}

}  // namespace veldris
