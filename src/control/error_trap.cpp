#include "control/program.h"

namespace veldris {

void Program::trap(int errorNumber) {
    if (errorNumber == err::inputPastEnd) {
        console.newLine();
        console.printText(Text("Datei "_cp) + state.names.sourceFile + Text(" zu Ende"_cp));
        console.newLine();
        state.endOfFile = 1;
        return;
    }
    if (errorNumber == err::fileNotFound) stopWithFileError();
    // Every other error: nothing is shown, the run goes on with the next step.
}

void Program::stopWithFileError() {
    stopWithMessage(Text("Dateie(n) "_cp) + state.names.sourceFile + Text(" nicht gefunden und/oder "_cp) +
                    state.names.targetFile + Text(" nicht generierbar!"_cp));
}

void Program::stopWithWriteFailure(std::string_view fileName) {
    stopWithMessage(Text("Schreibfehler: Datei "_cp) + Text(fileName) + Text(" ist nicht vollständig geschrieben!"_cp));
}

void Program::stopWithReadFailure(std::string_view fileName) {
    // On a line of its own, like the end-of-file message, not behind the dots.
    console.newLine();
    stopWithMessage(Text("Lesefehler: Datei "_cp) + Text(fileName) + Text(" ist nicht vollständig gelesen!"_cp));
}

void Program::stopWithRefusal(Refusal why) {
    const FileNames& f = state.names;
    switch (why) {
    case Refusal::TargetIsDataFile:
        stopWithMessage(Text("Zieldatei "_cp) + f.targetFile +
                        Text(" nicht erlaubt: .DAT ist die Endung der Quelldateien!"_cp));
    case Refusal::TargetIsSource:
        stopWithMessage(Text("Zieldatei "_cp) + f.targetFile + Text(" nicht erlaubt: sie ist die Quelldatei "_cp) +
                        f.sourceFile + Text("!"_cp));
    case Refusal::TargetIsIntermediate:
        stopWithMessage(Text("Zieldatei "_cp) + f.targetFile + Text(" nicht erlaubt: sie ist die Zwischendatei "_cp) +
                        Text(intermediateFile) + Text("!"_cp));
    case Refusal::SourceIsIntermediate:
        stopWithMessage(Text("Quelldatei "_cp) + f.sourceFile + Text(" nicht erlaubt: sie ist die Zwischendatei "_cp) +
                        Text(intermediateFile) + Text("!"_cp));
    }
    stopWithMessage(Text("Dateinamen nicht erlaubt!"_cp));
}

void Program::stopWithMessage(std::string_view message) {
    passOnStopMessage(message);
    console.printText(Text(message));
    console.newLine();
    throw ProgramStop{exitStatus::errorStop};
}

}  // namespace veldris
