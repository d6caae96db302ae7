#include "app/main_sequence.h"

#include "app/dialogue.h"
#include "convert/field_splitter.h"
#include "app/write_outputs.h"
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

int runMainSequence(Program& p, const RunPlan& plan) {
    p.state = ProgramState{};  // the start-up values
    p.state.runMode = plan.runMode;
    p.state.names.sourceName = plan.sourceName;
    p.state.names.targetName = plan.targetName;
    p.state.commandLineFault = plan.commandLineFault;
    int status = exitStatus::normal;
    try {
        if (!plan.batch()) showHelpAndWait(p);
        p.console.clearScreen();
        if (p.state.runMode == RunMode::HelpRequest) p.endOfRun();
        selectFiles(p);
        askLogOptions(p, plan);
        composeAndTestNames(p);
        refuseNamesOfFilesThatMustStay(p);
        const EdiHeaderValues station = loadStationFile(p, plan);
        splitDataFile(p);
        writePlannedOutputs(p, plan, station);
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
