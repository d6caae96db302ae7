#include "app/main_sequence.h"

#include "app/command_line.h"
#include "app/dialogue.h"
#include "convert/field_splitter.h"
#include "logwriter/page_writer.h"
#include "text/dos_names.h"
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

int runMainSequence(Program& p, const std::vector<CommandArgument>& arguments) {
    p.state = ProgramState{};  // the start-up values
    int status = exitStatus::normal;
    try {
        parseCommandLine(arguments, p.state);
        showHelpAndWait(p);
        p.console.clearScreen();
        if (p.state.runMode == RunMode::HelpRequest) p.endOfRun();
        selectFiles(p);
        askLogOptions(p);
        composeAndTestNames(p);
        refuseNamesOfFilesThatMustStay(p);
        splitDataFile(p);
        writeClubLog(p);
    } catch (const EndOfRunRequest& request) {
        // An early end of the dialogue: on to the end line.
        status = request.exitStatus;
    }
    writeEndLine(p);
    return status;
}

void composeAndTestNames(Program& p) {
    FileNames& f = p.state.names;
    p.step([&] { f.sourceFile = join(f.directory, f.sourceName); });
    p.step([&] { f.targetFile = join(f.directory, f.targetName); });
    const CommandLineFault fault = p.state.commandLineFault;
    if (textLength(f.sourceFile) < 2 || textLength(f.targetFile) < 2 || fault == CommandLineFault::ArgumentCount) {
        p.console.printText(Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile +
                            Text(" nicht gültig!"_cp));
        p.endOfRun(exitStatus::usageError);
    }
    if (fault == CommandLineFault::NotInCodePage) {
        p.console.printText(Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile +
                            Text(" nicht gültig: ? steht für ein Zeichen außerhalb von Codepage 437!"_cp));
        p.endOfRun(exitStatus::usageError);
    }
    if (fault == CommandLineFault::ControlCharacter) {
        p.console.printText(Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile +
                            Text(" nicht gültig: ? steht für ein Steuerzeichen!"_cp));
        p.endOfRun(exitStatus::usageError);
    }
}

void refuseNamesOfFilesThatMustStay(Program& p) {
    const FileNames& f = p.state.names;
    const auto endsInDat = [](std::string_view name) {
        return name.size() >= 4 && sameNameIgnoringCase(name.substr(name.size() - 4), ".DAT");
    };
    if (endsInDat(f.targetFile)) p.stopWithRefusal(Refusal::TargetIsDataFile);
    if (p.files.sameFile(f.targetFile, f.sourceFile)) p.stopWithRefusal(Refusal::TargetIsSource);
    if (p.files.sameFile(f.targetFile, intermediateFile)) p.stopWithRefusal(Refusal::TargetIsIntermediate);
    if (p.files.sameFile(f.sourceFile, intermediateFile)) p.stopWithRefusal(Refusal::SourceIsIntermediate);
    // A link is judged by the file it would have replaced.
    if (const Text replaced = p.files.finalName(f.targetFile); endsInDat(replaced))
        p.stopWithRefusal(Refusal::TargetIsDataFile, replaced);
}

}  // namespace veldris
