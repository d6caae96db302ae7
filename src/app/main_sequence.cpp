#include "app/main_sequence.h"

#include "app/command_line.h"
#include "app/dialogue.h"
#include "convert/field_splitter.h"
#include "logwriter/page_writer.h"
#include "text/strings.h"

namespace veldris {

namespace {

// A line end, the end line "Ende VELDRIS, ..." and a line end.
void writeEndLine(Program& p) {
    p.console.newLine();
    p.console.printText(Text("Ende VELDRIS, "_cp) + Text(authorshipNotice));
    p.console.newLine();
}

}  // namespace

void runMainSequence(Program& p, std::string_view commandText) {
    p.state = ProgramState{};  // the start-up values
    try {
        parseCommandLine(commandText, p.state);
        showHelpAndWait(p);
        p.console.clearScreen();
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

void composeAndTestNames(Program& p) {
    FileNames& f = p.state.names;
    p.step([&] { f.sourceFile = join(f.directory, f.sourceName); });
    p.step([&] { f.targetFile = join(f.directory, f.targetName); });
    if (textLength(f.sourceFile) < 2 || textLength(f.targetFile) < 2) {
        p.console.printText(Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile +
                            Text(" nicht gültig!"_cp));
        p.endOfRun();
    }
}

}  // namespace veldris
