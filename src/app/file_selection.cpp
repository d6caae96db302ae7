// The file selection: directory, listing and names, or the names from the
// command line; then the two confirmation lines.
#include "app/dialogue.h"
#include "platform/directory_listing.h"
#include "text/strings.h"

namespace veldris {

namespace {

// An answer of the operator, or the end of run when it is empty.
Text nameOrEndOfRun(Program& p, std::string_view prompt, std::string_view extension) {
    Text answer;
    p.step([&] { answer = p.console.inputText(prompt); });
    if (answer.empty()) p.endOfRun();
    Text name;
    p.step([&] { name = join(answer, extension); });
    return name;
}

}  // namespace

void selectFiles(Program& p) {
    Console& console = p.console;
    FileNames& f = p.state.names;

    if (p.state.runMode == RunMode::CommandLine) {
        console.printText(f.sourceName + Text(" wird in "_cp) + f.targetName + Text(" konvertiert!"_cp));
        console.newLine();
    } else {
        // The host's separator: "\" on Windows, as on DOS; "/" on POSIX.
        const Text separator(directorySeparator());
        const Text current = p.files.currentDirectory();
        console.printText(Text("Pfad angeben z.B.: "_cp) + current);
        Text answer;
        p.step([&] { answer = console.inputText(separator + " "); });
        f.directory = answer.empty() ? current + separator : answer;
        // A directory typed without its final separator.
        if (!f.directory.ends_with(separator) && namesDirectory(p.files, f.directory)) f.directory += separator;
        p.listingStep(f.directory, [&] { listDirectory(console, p.files, f.directory + Text("*.DAT"_cp)); });
        f.sourceName = nameOrEndOfRun(p, "Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') "_cp, ".DAT"_cp);
        f.targetName = nameOrEndOfRun(p, "Orbetadateinamen (Ziel, ohne .LOG; z.B.   '01079001') "_cp, ".LOG"_cp);
    }

    console.clearScreen();
    console.printText(Text("Gelesen wird von    "_cp) + f.sourceName);
    console.newLine();
    console.printText(Text("Geschrieben wird in "_cp) + f.targetName);
    console.newLine();
}

}  // namespace veldris
