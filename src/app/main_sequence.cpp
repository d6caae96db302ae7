/*
 * Drives one run from the start values to the end line, with the names and options kept in
 * p.state. They come from the plan in a batch run and otherwise from the dialogue, and have to be
 * there before composeAndTestNames builds the full names that the refusals compare. An early end
 * at any step travels as EndOfRunRequest to runMainSequence, which takes its status and still
 * writes the end line. Any other exception passes through without that line.
 */
#include "app/main_sequence.h"

#include "app/dialogue.h"
#include "app/write_outputs.h"
#include "convert/field_splitter.h"
#include "records/band.h"
#include "text/dos_names.h"
#include "text/strings.h"

namespace veldris {

namespace {

// A line end, the end line "Ende VELDRIS, ..." and a line end.
void writeEndLine(Program& p) {
    // The first line end closes a line still open: composeAndTestNames, for one, prints its
    // message without ending the line.
    p.console.newLine();
    p.console.printText(Text("Ende VELDRIS, "_cp) + Text(authorshipNotice));
    p.console.newLine();
}

// "Dateinamen SOURCE und TARGET nicht gültig" and why.
Text namesMessage(const FileNames& f, std::string_view why) {
    return Text("Dateinamen "_cp) + f.sourceFile + Text(" und "_cp) + f.targetFile + Text(" nicht gültig"_cp) +
           Text(why);
}

// The mode and the names of the command line.
void takeNames(const RunPlan& plan, ProgramState& state) {
    state.runMode = plan.runMode;
    state.names.sourceName = plan.sourceName;
    state.names.targetName = plan.targetName;
    state.commandLineFault = plan.commandLineFault;
}

// A batch run's log options, as the dialogue would have set them for the
// same answers, defaults and all.
void takeLogOptions(const RunPlan& plan, ConversionSettings& s) {
    // The group is read without a test, so this may be called only for a plan that has one, which
    // plan.batch() tells.
    s.scoringGroup = static_cast<float>(*plan.scoringGroup);
    s.bandText = bandTextFor(s.scoringGroup);
    s.qsosPerPage = static_cast<float>(plan.qsosPerPage.value_or(35));
    s.formFeed = plan.formFeed;
    s.leftMargin = plan.leftMargin.value_or(0);
}

}  // namespace

int runMainSequence(Program& p, const RunPlan& plan, const LineSink& summary) {
    p.state = ProgramState{};  // the start-up values
    int status = exitStatus::normal;
    try {
        takeNames(plan, p.state);
        if (plan.batch()) {
            takeLogOptions(plan, p.state.settings);
        } else {
            showHelpAndWait(p);
            p.console.clearScreen();
            if (p.state.runMode == RunMode::HelpRequest) p.endOfRun();
            selectFiles(p);
            askLogOptions(p);
        }
        composeAndTestNames(p);
        // These tests and the station file come before splitDataFile, the first conversion stage,
        // because a name that meets the intermediate file must be refused before that file is
        // written.
        refuseNamesOfFilesThatMustStay(p);
        const EdiHeaderValues station = loadStationFile(p, plan);
        splitDataFile(p);
        const Text summaryText = writePlannedOutputs(p, plan, station);
        // An empty std::function throws when called, and the default for summary is empty.
        if (plan.batch() && summary) summary(summaryText);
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
    // The lengths are those of the full names, directory included, so "A" without a directory is
    // refused and "A.DAT" is not.
    if (textLength(f.sourceFile) < 2 || textLength(f.targetFile) < 2 || fault == CommandLineFault::ArgumentCount) {
        const Text message = namesMessage(f, "!");
        // The message goes out by two ways because a batch run shows no screen.
        p.passOnStopMessage(message);
        p.console.printText(message);
        p.endOfRun(exitStatus::usageError);
    }
    if (fault == CommandLineFault::NotInCodePage) {
        const Text message = namesMessage(f, ": ? steht für ein Zeichen außerhalb von Codepage 437!"_cp);
        p.passOnStopMessage(message);
        p.console.printText(message);
        p.endOfRun(exitStatus::usageError);
    }
    if (fault == CommandLineFault::ControlCharacter) {
        const Text message = namesMessage(f, ": ? steht für ein Steuerzeichen!"_cp);
        p.passOnStopMessage(message);
        p.console.printText(message);
        p.endOfRun(exitStatus::usageError);
    }
}

void refuseNamesOfFilesThatMustStay(Program& p) {
    const FileNames& f = p.state.names;
    // The size test keeps size() - 4 from wrapping on a short name. For "ab.dat" the last four
    // characters are ".dat", which match in either case.
    const auto endsInDat = [](std::string_view name) {
        return name.size() >= 4 && sameNameIgnoringCase(name.substr(name.size() - 4), ".DAT");
    };
    // The order decides which reason is told: a target OB960204.DAT that is also the source is
    // refused as a data file.
    if (endsInDat(f.targetFile)) p.stopWithRefusal(Refusal::TargetIsDataFile);
    if (p.files.sameFile(f.targetFile, f.sourceFile)) p.stopWithRefusal(Refusal::TargetIsSource);
    if (p.files.sameFile(f.targetFile, intermediateFile)) p.stopWithRefusal(Refusal::TargetIsIntermediate);
    if (p.files.sameFile(f.sourceFile, intermediateFile)) p.stopWithRefusal(Refusal::SourceIsIntermediate);
    // A link is judged by the file it would have replaced.
    if (const Text replaced = p.files.finalName(f.targetFile); endsInDat(replaced))
        p.stopWithRefusal(Refusal::TargetIsDataFile, replaced);
}

}  // namespace veldris
