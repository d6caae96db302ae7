#include "app/main_sequence.h"

#include "app/command_line.h"
#include "app/dialogue.h"
#include "convert/field_splitter.h"
#include "logwriter/page_writer.h"

namespace veldris {

void runMainSequence(Program& p, std::string_view commandText) {
    p.state = ProgramState{};  // the start-up values
    try {
        parseCommandLine(commandText, p.state);
        showHelpAndWait(p);
        p.step([&] { p.console.clearScreen(); });
        if (p.state.runMode == RunMode::HelpRequest) p.endOfRun();
        selectFiles(p);
        askLogOptions(p);
        composeAndTestNames(p);
        splitDataFile(p);
        writeClubLog(p);
    } catch (const EndOfRunRequest&) {
        // An early end of the dialogue: on to the end line.
    }
    writeEndLine(p);
}

void writeEndLine(Program& p) {
    p.console.newLine();
    p.console.printText(Text("Ende VELDRIS, "_cp) + Text(authorshipNotice));
    p.console.newLine();
}

}  // namespace veldris
