// The help screen that every run shows first, and its start key.
#include <array>

#include "app/dialogue.h"

namespace veldris {

namespace {

// The size is fixed at 21: a longer list does not compile, and a shorter one leaves empty views
// that print as blank lines. Entry 0 only holds the banner's place, as the loop never prints it.
const std::array<std::string_view, 21> helpLines = {
    "",  // the banner, built below
    "VELDRIS wandelt Orbeta.DAT Dateien in das DARC Log-Format"_cp,
    ""_cp,
    "Die Logbücher haben folgendes Format, die Kopfzeilen werden auf jeder"_cp,
    "Seite wiederholt. Die Datendateien wurden mit dem ORBETA 1.41 Format"_cp,
    "getestet. Dateiname Quelle: OByymmdd.DAT, Dateiname Ziel z.B.: ddmmyyww.LOG"_cp,
    "mit dd=Tag, mm=Monat, yy=Jahr, ww=Wertungsgruppe,"_cp,
    "z.B.: OB960204.DAT als Quelle ergibt: 04029603.LOG als Ziel (DARC-LOG)."_cp,
    ""_cp,
    "Rufzeichen: QQ4RTV/P       Locator: FF44QQ   Wertungsgruppe: 3"_cp,
    "                                                        QRG: 432 MHz"_cp,
    "Seite     : 1"_cp,
    ""_cp,
    "           |  Zeit |              | RST u. QSO Nummer |         | Punkte"_cp,
    "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |   km"_cp,
    "------------------------------------------------------------------------"_cp,
    "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325"_cp,
    "02.09.1995   14:01   QQ8PWS         53002     59002     JO54VC      723"_cp,
    "... etc."_cp,
    ""_cp,
    "Bitte <CR> Taste drücken, <ESC> = Programmende!"_cp,
};

}  // namespace

void showHelpAndWait(Program& p) {
    Console& console = p.console;
    console.clearScreen();
    for (std::size_t i = 0; i < helpLines.size(); ++i) {
        if (i == 0) {
            Text banner = "VELDRIS";
            // Pads the 7 letters with 32 blanks, so the notice starts in column 40 and, with its
            // 31 characters, ends in column 70.
            banner.resize(39, ' ');
            banner += authorshipNotice;
            console.printText(banner);
        } else {
            console.printText(helpLines[i]);
        }
        console.newLine();
    }
    // Other keys are dropped and the wait starts again. The way out is Enter, or Escape, whose
    // endOfRun leaves by an exception that runMainSequence catches; a help-only run waits here
    // too.
    for (;;) {
        const Text key = console.waitKey();
        if (key == enterKey) return;
        if (key == escapeKey) p.endOfRun();
    }
}

}  // namespace veldris
