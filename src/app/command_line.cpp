#include "app/command_line.h"

#include "text/error.h"
#include "text/strings.h"

namespace veldris {

void parseCommandLine(const std::vector<CommandArgument>& arguments, ProgramState& state) {
    bool onlyBlanks = true;
    for (const CommandArgument& a : arguments)
        if (a.text.find_first_not_of(' ') != Text::npos) onlyBlanks = false;
    if (onlyBlanks) {
        state.runMode = RunMode::Interactive;
        return;
    }
    const Text& first = arguments.front().text;
    if (arguments.size() == 1 && (first == "-h" || first == "-?" || first == "-H")) {
        state.runMode = RunMode::HelpRequest;
        return;
    }
    state.runMode = RunMode::CommandLine;
    state.names.sourceName = first;
    state.names.targetName.clear();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1) state.names.targetName += ' ';
        state.names.targetName += arguments[i].text;
    }
    state.commandLineFault = CommandLineFault::None;
    if (arguments.size() != 2) state.commandLineFault = CommandLineFault::ArgumentCount;
    for (const CommandArgument& a : arguments)
        if (a.hasControl) state.commandLineFault = CommandLineFault::ControlCharacter;
    for (const CommandArgument& a : arguments)
        if (!a.inCodePage) state.commandLineFault = CommandLineFault::NotInCodePage;
}

void requireCommandLineFitsInAText(const std::vector<CommandArgument>& arguments) {
    std::size_t length = 0;
    for (const CommandArgument& a : arguments) length += a.text.size();
    if (!arguments.empty()) length += arguments.size() - 1;  // the blanks between
    if (length > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
}

}  // namespace veldris
