/*
 * Words file errors in German and decides whether the run goes on or ends. An Error becomes a
 * short cause, which is put behind the role and name of the file it struck. The stop functions
 * build their sentences from the file names in the shared state and all end in stopWithMessage,
 * which throws ProgramStop, so none of them returns to its caller. Only the trap and the directory
 * report can return, and then the caller carries on.
 */
#include "control/program.h"

#include <string>

namespace veldris {

namespace {

// The cause a bare error number stands for, when the host told no more.
Cause causeOfNumber(int number) {
    switch (number) {
    case err::fileNotFound: return Cause::NotFound;
    case err::pathNotFound: return Cause::DirectoryNotFound;
    case err::pathFileAccessError: return Cause::AccessDenied;
    case err::writeProtected: return Cause::ReadOnly;
    case err::diskFull: return Cause::DiskFull;
    case err::diskMediaError: return Cause::MediaError;
    case err::diskNotReady: return Cause::NotReady;
    case err::deviceUnavailable: return Cause::NoDrive;
    case err::tooManyFiles: return Cause::TooManyFiles;
    case err::badFileName: return Cause::BadName;
    // Unknown sends failureText on to its last line, which shows the bare number.
    default: return Cause::Unknown;
    }
}

}  // namespace

Text failureText(const Error& e) {
    // A cause the host told wins, since it can be finer than the number: diskFull with QuotaFull
    // reads "Speicherkontingent erschöpft", while diskFull with Unknown is looked up and reads
    // "Datenträger voll".
    const Cause cause = e.cause == Cause::Unknown ? causeOfNumber(e.number) : e.cause;
    switch (cause) {
    case Cause::Unknown: break;
    case Cause::NotFound: return Text("nicht gefunden"_cp);
    case Cause::DirectoryNotFound: return Text("Verzeichnis nicht gefunden"_cp);
    case Cause::IsDirectory: return Text("ist ein Verzeichnis"_cp);
    case Cause::AccessDenied: return Text("Zugriff verweigert"_cp);
    case Cause::ReadOnly: return Text("schreibgeschützt"_cp);
    case Cause::InUse: return Text("von einer anderen Anwendung gesperrt"_cp);
    case Cause::DiskFull: return Text("Datenträger voll"_cp);
    case Cause::QuotaFull: return Text("Speicherkontingent erschöpft"_cp);
    case Cause::FileTooLarge: return Text("Grenze der Dateigröße erreicht"_cp);
    case Cause::MediaError: return Text("Lese- oder Schreibfehler des Datenträgers"_cp);
    case Cause::NotReady: return Text("Laufwerk nicht bereit"_cp);
    case Cause::NoDrive: return Text("Laufwerk nicht vorhanden"_cp);
    case Cause::NameTooLong: return Text("Name zu lang"_cp);
    case Cause::BadName: return Text("Name nicht gültig"_cp);
    case Cause::LinkLoop: return Text("Verweise im Kreis"_cp);
    case Cause::TooManyFiles: return Text("zu viele offene Dateien"_cp);
    case Cause::ChangedWhileRead: return Text("während des Lesens verändert"_cp);
    case Cause::ModeNotSet: return Text("Zugriffsrechte nicht übertragbar"_cp);
    case Cause::NotOnDisk: return Text("Eintrag im Verzeichnis nicht sicher auf dem Datenträger"_cp);
    }
    // Reached only when neither the cause nor the number is known, so the text is never empty.
    return Text("Fehler "_cp) + std::to_string(e.number);
}

Text Program::failedFileLine(std::string_view fileName, const Error& e) const {
    const FileNames& f = state.names;
    std::string_view which = "Datei ";
    // Names are compared byte for byte, so another spelling of the same file is called plain
    // "Datei". The first match decides: a name that is both source and target counts as the
    // source.
    if (fileName == std::string_view(f.sourceFile)) which = "Quelldatei ";
    else if (fileName == std::string_view(f.targetFile)) which = "Zieldatei ";
    else if (fileName == intermediateFile) which = "Zwischendatei ";
    return Text(which) + Text(fileName) + ": " + failureText(e);
}

void Program::directoryNotListed(std::string_view directory, const Error& e) {
    Text cause = failureText(e);
    // The number is tested before the cause. Here fileNotFound means that the directory holds no
    // .DAT file, where failureText would say "nicht gefunden" as if the directory were missing.
    if (e.number == err::fileNotFound) cause = Text("keine .DAT-Datei"_cp);
    else if (e.cause == Cause::NotFound || e.cause == Cause::DirectoryNotFound) cause = Text("nicht gefunden"_cp);
    const Text line = Text("Verzeichnis ") + Text(directory) + ": " + cause;
    // Does not return; only the other errors reach the printing below.
    if (e.number == err::fileNotFound) stopWithFileError(line);
    // The answer may still be the start of the names: the dialogue goes on.
    console.printText(line);
    console.newLine();
}

void Program::trap(int errorNumber) {
    if (errorNumber == err::inputPastEnd) {
        console.newLine();
        console.printText(Text("Datei "_cp) + state.names.sourceFile + Text(" zu Ende"_cp));
        console.newLine();
        // The trap returns normally here, so this flag is what tells the rest of the run that the
        // data has ended.
        state.endOfFile = 1;
        return;
    }
    // Ends the run by the exception from stopWithMessage.
    if (errorNumber == err::fileNotFound) stopWithFileError();
    // Every other error: nothing is shown, the run goes on with the next step.
}

// The sentence names both files and leaves open which one failed; only `why`, when given, narrows
// it down.
void Program::stopWithFileError(std::string_view why) {
    stopWithMessage(Text("Dateie(n) "_cp) + state.names.sourceFile + Text(" nicht gefunden und/oder "_cp) +
                        state.names.targetFile + Text(" nicht generierbar!"_cp),
                    why);
}

void Program::stopWithWriteFailure(std::string_view fileName, const Error& e) {
    // Gives two lines, the general sentence and then the cause, such as "Zieldatei A.LOG:
    // Datenträger voll".
    stopWithMessage(Text("Schreibfehler: Datei "_cp) + Text(fileName) + Text(" ist nicht vollständig geschrieben!"_cp),
                    failedFileLine(fileName, e));
}

void Program::stopWithReadFailure(std::string_view fileName, const Error& e) {
    // On a line of its own, like the end-of-file message, not behind the dots.
    console.newLine();
    stopWithMessage(Text("Lesefehler: Datei "_cp) + Text(fileName) + Text(" ist nicht vollständig gelesen!"_cp),
                    failedFileLine(fileName, e));
}

void Program::stopWithRefusal(Refusal why, std::string_view linkedTo) {
    const FileNames& f = state.names;
    // The cases need no break because stopWithMessage throws. If it ever returned, control would
    // fall into the next refusal.
    switch (why) {
    case Refusal::TargetIsDataFile:
        // Only this refusal uses `linkedTo`: a target that is a link need not show .DAT in its own
        // name, so a second line says where it leads.
        stopWithMessage(Text("Zieldatei "_cp) + f.targetFile +
                            Text(" nicht erlaubt: .DAT ist die Endung der Quelldateien!"_cp),
                        linkedTo.empty() ? Text() : Text("Zieldatei "_cp) + f.targetFile + Text(": Verweis auf ") + Text(linkedTo));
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
    // Reached only for a value outside the cases above.
    stopWithMessage(Text("Dateinamen nicht erlaubt!"_cp));
}

void Program::stopWithMessage(std::string_view message, std::string_view why) {
    // Both texts are passed on before the console is written to, in the order in which they are
    // shown, and all of it must come before the throw.
    passOnStopMessage(message);
    if (!why.empty()) passOnStopMessage(why);
    console.printText(Text(message));
    console.newLine();
    if (!why.empty()) {
        console.printText(Text(why));
        console.newLine();
    }
    // Leaves through the callers up to whoever handles ProgramStop, carrying the exit status; code
    // behind a call to a stop function does not run.
    throw ProgramStop{exitStatus::errorStop};
}

}  // namespace veldris
