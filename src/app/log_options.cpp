// The log options: scoring group and band, contacts per page, form feed and
// left margin.
#include <array>

#include "app/dialogue.h"
#include "records/band.h"
#include "text/numbers.h"

namespace veldris {

namespace {

const std::array<std::string_view, 9> bandTable = {
    "  Orbeta        DARC     Orbeta        DARC"_cp,
    "                SO/MO                  SO/MO"_cp,
    "  A:  50 MHz             H: 2,3 GHz -> 07/08   "_cp,
    "  B:  70 MHz             I: 3,4 GHz -> 09/10   "_cp,
    "  C: 144 MHz -> 01/02    J: 5,7 GHz -> 11/12   "_cp,
    "  D: 220 MHz             K:  10 GHz -> 13/14   "_cp,
    "  E: 432 MHz -> 03/04    L:  24 GHz -> 15/16   "_cp,
    "  F: 902 MHz             M:  47 GHz -> 17/18   "_cp,
    "  G: 1,3 GHz -> 05/06    N:  76 GHz -> 19/20   "_cp,
};

// The size test comes first, so an empty text is not indexed and a key of several characters is no
// digit.
bool isDigitKey(const Text& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// Reads keys until one is accepted; Escape goes to the end of run.
template <class Accepts>
Text acceptedKey(Program& p, Accepts accepts) {
    // Escape is tested before accepts, so no question can take it as an answer. A refused key is
    // dropped without echo; the caller prints the accepted one.
    for (;;) {
        const Text key = p.console.waitKey();
        if (key == escapeKey) p.endOfRun();
        if (accepts(key)) return key;
    }
}

}  // namespace

void askLogOptions(Program& p) {
    Console& console = p.console;
    ConversionSettings& s = p.state.settings;

    console.newLine();
    console.printText("Wertungsgruppe 01...20 für DARC-LOG eingeben; SO=Single OP, MO=Multi OP"_cp);
    console.newLine();
    console.newLine();
    for (const std::string_view line : bandTable) {
        console.printText(line);
        console.newLine();
    }
    console.newLine();
    do {
        // Row 16 follows from what stands above when no line wraps: two confirmation lines, a
        // blank, the question, a blank, nine table lines and a blank fill 15 rows. Changing
        // bandTable or those lines means changing this number. Each new try returns to the same
        // spot.
        p.step([&] { console.setCursor(16, 15); });
        console.showCursor();
        Text answer;
        p.step([&] { answer = console.inputText(""); });
        s.scoringGroup = textToNumber(answer);
    } while (s.scoringGroup < 1 || s.scoringGroup > 20);
    s.bandText = bandTextFor(s.scoringGroup);

    console.newLine();
    console.printText("Eingabe QSO pro Logbuchseite 5-60, (default=35) "_cp);
    Text answer;
    p.step([&] { answer = console.inputText(); });
    s.qsosPerPage = textToNumber(answer);
    // A number out of range is not asked again here, unlike the group: 4 and 61 both become 35,
    // while 5 and 60 stay.
    if (s.qsosPerPage < 5 || s.qsosPerPage > 60) s.qsosPerPage = 35;

    console.printText("Formfeed nach jeder Seite <J/N> ? "_cp);
    const Text formFeedKey = acceptedKey(p, [](const Text& key) {
        return key == "J" || key == "j" || key == "N" || key == "n" || key == enterKey;
    });
    // Enter counts as no, and the next line shows it as N.
    s.formFeed = formFeedKey == "J" || formFeedKey == "j";
    console.printText(formFeedKey == enterKey ? Text("N") : formFeedKey);
    console.newLine();
    console.newLine();

    console.printText("Wieviele Leerzeichen sollen am linken Rand erzeugt werden (0...9) <CR>=0 ?"_cp);
    const Text marginKey = acceptedKey(p, [](const Text& key) { return isDigitKey(key) || key == enterKey; });
    if (marginKey == enterKey) {
        s.leftMargin = 0;
        console.printText("0");
    } else {
        // The digits' codes are consecutive, so '7' - '0' gives 7; isDigitKey has made sure of a
        // single digit.
        s.leftMargin = marginKey[0] - '0';
        console.printNumber(static_cast<float>(s.leftMargin));
    }
    console.newLine();
    console.newLine();
}

}  // namespace veldris
