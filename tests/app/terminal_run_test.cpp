// The real program in a pseudo-terminal of 80x25, read back through a
// terminal emulator: what a person at the terminal sees, from the help
// screen to the end line, and the early ends of the dialogue.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

// Closes a run that ends by way of the dialogue. Runs that miss a file, die of a signal or just
// print version or usage are checked for its absence.
const std::string endLine = "Ende VELDRIS, (C) 2026 die VELDRIS-Entwickler";

// A row without its trailing blanks.
std::string trimmed(std::string row) {
    // For a blank row find_last_not_of gives npos, npos + 1 is 0, and the result is empty.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// Starts the program in a temporary directory of its own and holds both. pty is declared after dir
// and so is destroyed before it: the terminal goes while the working directory is still there.
struct ProgramRun {
    TempDir dir;
    std::unique_ptr<PtyScreen> pty;

    explicit ProgramRun(std::vector<std::string> arguments = {}, bool withSample = true) {
        if (withSample) fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        arguments.insert(arguments.begin(), VELDRIS_BINARY);
        pty = std::make_unique<PtyScreen>(arguments, PtyOptions{.workDir = dir.path().string(), .environment = {}});
    }
    // Waits for a text, then types the keys.
    void at(std::string_view text, std::string_view keys) {
        // An empty keys text makes this a plain wait. ASSERT returns from this function, not from
        // the test that called it.
        ASSERT_TRUE(pty->waitForText(text)) << "waiting for '" << text << "'\n" << pty->text();
        pty->send(keys);
    }
    std::string row(int n) const { return trimmed(pty->row(n)); }
    // The rows expected below hold the directory as the program shows it, with symbolic links
    // resolved.
    std::string cwd() const { return fs::canonical(dir.path()).string(); }
};

// Gives the answers that lead to data/04029603.LOG: group 3, 35 to a page, no form feed, no
// margin. The <J/N> question takes its key without Enter; an Enter sent with the n would already
// answer the margin question.
void answerOptions(ProgramRun& r) {
    r.at("Wertungsgruppe 01...20", "3\r");
    r.at("(default=35) ?", "35\r");
    r.at("<J/N> ?", "n");
    r.at("<CR>=0 ?", "\r");
}

TEST(TerminalRun, TheTypicalRunFromHelpScreenToEndLine) {
    ProgramRun r;
    r.at("Bitte <CR> Taste drücken, <ESC> = Programmende!", "");
    EXPECT_EQ(r.row(1), "VELDRIS                                (C) 2026 die VELDRIS-Entwickler");
    EXPECT_EQ(r.row(4), "Die Logbücher haben folgendes Format, die Kopfzeilen werden auf jeder");
    EXPECT_EQ(r.row(11), std::string(56, ' ') + "QRG: 432 MHz");
    EXPECT_EQ(r.row(18), "02.09.1995   14:01   QQ8PWS         53002     59002     JO54VC      723");
    // Row and column count from 1; the cursor waits at the start of the row below the prompt.
    EXPECT_EQ(r.pty->cursor(), std::make_pair(22, 1));
    r.pty->send("x\x1b[A\x1bOP");  // ignored: a letter, an arrow, F1
    r.pty->send("\r");

    r.at("Pfad angeben", "");
    // Waits for the end of the prompt as well, since its first words could be on the screen before
    // the path behind them.
    ASSERT_TRUE(r.pty->waitForText("/ ?"));
    EXPECT_EQ(r.row(1), "Pfad angeben z.B.: " + r.cwd() + "/ ?");
    r.pty->send("\r");
    r.at("Bytes free", "");
    EXPECT_EQ(r.row(3), "OB960204.DAT");
    r.at("Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?", "OB960204\r");
    r.at("Orbetadateinamen (Ziel, ohne .LOG; z.B.   '01079001') ?", "04029603\r");
    r.at("Wertungsgruppe 01...20", "");
    EXPECT_EQ(r.row(1), "Gelesen wird von    OB960204.DAT");
    EXPECT_EQ(r.row(2), "Geschrieben wird in 04029603.LOG");
    EXPECT_EQ(r.pty->cursor(), std::make_pair(16, 17));
    answerOptions(r);
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();

    const std::string target = r.cwd() + "/04029603.LOG";
    EXPECT_EQ(r.row(1), "Logbuch " + target + " wird jetzt geschrieben, pse QRX!");
    EXPECT_EQ(r.row(2), "");
    EXPECT_EQ(r.row(3), "Rufzeichen: QQ4RTV/P                Locator: JO50JP   Wertungsgruppe:  3");
    EXPECT_EQ(r.row(4), std::string(54, ' ') + "QRG: 432 MHz");
    EXPECT_EQ(r.row(8), "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km");
    EXPECT_EQ(r.row(9), std::string(72, '-'));
    EXPECT_EQ(r.row(19), "");
    EXPECT_EQ(r.row(20), "Datei " + r.cwd() + "/OB960204.DAT zu Ende");
    EXPECT_EQ(r.row(21), std::string(56, ' ') + "gesamt:   50986 km");
    EXPECT_EQ(r.row(22), "");
    EXPECT_EQ(r.row(23), endLine);
    EXPECT_EQ(r.row(25), "");
    // The last column of each row must be blank. Text there could make a terminal wrap or scroll,
    // which would shift the rows checked above.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.pty->row(row).substr(r.pty->row(row).size() - 1), " ") << row;
    EXPECT_EQ(r.pty->screen().scrolledLines(), 0);
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

// A terminal sends Alt with a key as Escape followed by that key. If the program took the two
// apart, the Escape would end the run at the help screen, the form-feed question or the margin
// question, and would clear a name being typed.
TEST(TerminalRun, AltKeysAreIgnoredWhereOtherKeysWithoutACharacterAre) {
    ProgramRun r;
    r.at("<ESC> = Programmende!", "\x1bx\r");  // Alt+x, then Enter
    r.at("/ ?", "\r");
    // The literal is split after \x1b because a0204 are hex digits and would be read as part of
    // the escape.
    r.at("(Quelle, ohne .DAT; z.B. 'OB900701') ?", "OB96\x1b" "a0204\r");  // Alt+a does not clear the line
    r.at("(Ziel, ohne .LOG; z.B.   '01079001') ?", "04029603\r");
    r.at("Wertungsgruppe 01...20", "3\r");
    r.at("(default=35) ?", "\r");
    r.at("<J/N> ?", "\x1bJn");  // Alt+J, then n
    r.at("<CR>=0 ?", "\x1b" "1\r");  // Alt+1, then Enter
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    EXPECT_EQ(r.row(23), endLine) << r.pty->text();
    // Also shows that no Alt key was taken as an answer: J would have asked for form feeds and 1
    // for a margin, and the log would differ.
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

TEST(TerminalRun, ASmallTerminalGetsANoticeUntilItIsLargeEnough) {
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    // The options and resize take rows first, the notice shows columns first: 20 rows and 70
    // columns read 70x20.
    PtyScreen pty({VELDRIS_BINARY}, PtyOptions{.rows = 20, .columns = 70, .workDir = dir.path().string(), .environment = {}});
    ASSERT_TRUE(pty.waitForText("VELDRIS braucht 80x25 Zeichen, das Fenster hat 70x20.")) << pty.text();
    EXPECT_EQ(trimmed(pty.row(2)), "Bitte das Fenster vergrößern, dann geht es weiter.");
    pty.send("\r");  // typed while the notice shows: kept for the help screen
    pty.resize(22, 79);
    ASSERT_TRUE(pty.waitForText("das Fenster hat 79x22.")) << pty.text();
    // Exactly the size asked for is enough. The Enter typed earlier now answers the help screen,
    // so the next text to appear is the path prompt.
    pty.resize(25, 80);
    ASSERT_TRUE(pty.waitForText("Pfad angeben z.B.:")) << pty.text();
    EXPECT_EQ(pty.text().find("VELDRIS braucht"), std::string::npos);

    // Smaller again in the middle of the dialogue, then larger than needed.
    pty.resize(24, 100);
    // Width does not make up for height: 100 columns are ample, but 24 rows are one too few.
    ASSERT_TRUE(pty.waitForText("das Fenster hat 100x24.")) << pty.text();
    pty.resize(30, 100);
    ASSERT_TRUE(pty.waitForText("Pfad angeben z.B.:")) << pty.text();
    pty.send("\x1b");
    pty.send("\r");  // Escape clears the empty line, Enter takes the directory
    ASSERT_TRUE(pty.waitForText("Bytes free")) << pty.text();
    EXPECT_EQ(trimmed(pty.row(3)), "OB960204.DAT");
    pty.send("\r");
    EXPECT_EQ(pty.waitExit(), 0) << pty.text();
}

TEST(TerminalRun, AStopWhileTheSmallTerminalNoticeShows) {
    PtyScreen pty({VELDRIS_BINARY}, PtyOptions{.rows = 20, .columns = 70, .workDir = {}, .environment = {}});
    ASSERT_TRUE(pty.waitForText("das Fenster hat 70x20.")) << pty.text();
    // The byte that Ctrl+C sends. waitExit must then give 128 + SIGINT, the number a shell shows,
    // and endSignal the signal itself, so an ordinary exit with status 130 would not pass.
    pty.send("\x03");
    EXPECT_EQ(pty.waitExit(), 128 + SIGINT);
    EXPECT_EQ(pty.endSignal(), SIGINT);
    EXPECT_EQ(trimmed(pty.row(1)), "VELDRIS braucht 80x25 Zeichen, das Fenster hat 70x20.");
    // Below the two lines of the notice, so that what is written next does not run into them.
    EXPECT_EQ(pty.cursor(), std::make_pair(3, 1));
    EXPECT_TRUE(pty.mode().c_lflag & ICANON);
    EXPECT_TRUE(pty.mode().c_lflag & ECHO);
}

TEST(TerminalRun, EachArgumentIsOneNameWithItsBlanks) {
    ProgramRun r({"mein Log.DAT", "aus 04029603.LOG  "}, false);
    // Copied after the start, which is early enough: the program stands at the help screen until
    // the Enter below.
    fs::copy_file(sourcePath("data/OB960204.DAT"), r.dir / "mein Log.DAT");
    r.at("<ESC> = Programmende!", "\r");
    r.at("Wertungsgruppe 01...20", "");
    EXPECT_EQ(r.row(1), "Gelesen wird von    mein Log.DAT");
    // Taken untrimmed and cut at 38: 20 characters of text plus 18 of the name, the last two of
    // them blanks.
    EXPECT_EQ(r.pty->row(2).substr(0, 38), "Geschrieben wird in aus 04029603.LOG  ");
    answerOptions(r);
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    // On the screen trailing blanks look like padding; the file found under this name proves that
    // they were kept.
    EXPECT_EQ(readFile(r.dir / "aus 04029603.LOG  "), readFile(sourcePath("data/04029603.LOG")));
}

TEST(TerminalRun, EarlyEnds) {
    struct Step {
        std::string waitFor;
        std::string keys;
    };
    struct Row {
        std::string name;
        std::vector<std::string> arguments;
        bool withSample;
        std::vector<Step> steps;
        int status;
        int messageRow;  // where the last message stands
        std::string message;
        bool endLine;    // the end line stands right below the message's row (else one row lower)
    };
    const std::string help = "<ESC> = Programmende!";
    // In these rows status 0 is an end the user chose, 1 a file that is not found, 64 names that
    // cannot be used. Names from the command line are refused only after the questions: with three
    // of them, group, page length, form feed and margin are asked first, then "X Y.LOG" is turned
    // down. A lone -h ends at Enter without a message, so row 1 is blank and the end line is in
    // row 2. A directory that does not exist still leads on to the source question.
    const std::vector<Row> rows = {
        {"Escape at the help screen", {}, true, {{help, "\x1b"}}, 0, 21,
         "Bitte <CR> Taste drücken, <ESC> = Programmende!", false},
        {"-h and Enter", {"-h"}, true, {{help, "\r"}}, 0, 1, "", true},
        {"-h and Escape", {"-h"}, true, {{help, "\x1b"}}, 0, 21,
         "Bitte <CR> Taste drücken, <ESC> = Programmende!", false},
        {"-h and an empty name", {"-h", ""}, true,
         {{help, "\r"}, {"Wertungsgruppe 01", "3\r"}, {"(default=35)", "\r"}, {"<J/N>", "j"}, {"<CR>=0 ?", "0"}},
         64, 23, "Dateinamen -h und  nicht gültig!", true},
        {"three names", {"OB960204.DAT", "X", "Y.LOG"}, true,
         {{help, "\r"}, {"Wertungsgruppe 01", "3\r"}, {"(default=35)", "\r"}, {"<J/N>", "n"}, {"<CR>=0 ?", "0"}},
         64, 23, "Dateinamen OB960204.DAT und X Y.LOG nicht gültig!", true},
        {"an empty source answer", {}, true, {{help, "\r"}, {"/ ?", "\r"}, {"(Quelle", "\r"}}, 0, 5,
         "Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?", false},
        {"a directory without data files", {}, false, {{help, "\r"}, {"/ ?", "\r"}}, 1, 3,
         "Dateie(n)  nicht gefunden und/oder  nicht generierbar!", false},
        {"a directory that does not exist", {}, true, {{help, "\r"}, {"/ ?", "fehlt/\r"}, {"(Quelle", "\r"}}, 0,
         4, "Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?", false},
        {"a missing source file", {"FEHLT.DAT", "X.LOG"}, true,
         {{help, "\r"}, {"Wertungsgruppe 01", "3\r"}, {"(default=35)", "\r"}, {"<J/N>", "n"}, {"<CR>=0 ?", "\r"}},
         1, 23, "Dateie(n) FEHLT.DAT nicht gefunden und/oder X.LOG nicht generierbar!", false},
        {"Escape at the form-feed question", {"OB960204.DAT", "X.LOG"}, true,
         {{help, "\r"}, {"Wertungsgruppe 01", "3\r"}, {"(default=35)", "\r"}, {"<J/N>", "\x1b"}}, 0, 19,
         "Formfeed nach jeder Seite <J/N> ?", true},
        {"Escape at the margin question", {"OB960204.DAT", "X.LOG"}, true,
         {{help, "\r"}, {"Wertungsgruppe 01", "3\r"}, {"(default=35)", "\r"}, {"<J/N>", "\r"}, {"<CR>=0 ?", "\x1b"}},
         0, 21, "Wieviele Leerzeichen sollen am linken Rand erzeugt werden (0...9) <CR>=0 ?", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun r(row.arguments, row.withSample);
        for (const Step& step : row.steps) r.at(step.waitFor, step.keys);
        ASSERT_EQ(r.pty->waitExit(), row.status) << r.pty->text();
        EXPECT_EQ(r.row(row.messageRow), row.message) << r.pty->text();
        // A message in row 23 with endLine true puts the end line in row 24. With false, a message
        // in row 21 leaves row 22 blank and the end line in row 23. Status 1 has no end line.
        if (row.endLine) {
            EXPECT_EQ(r.row(row.messageRow + 1), endLine) << r.pty->text();
        } else if (row.status != 1) {
            EXPECT_EQ(r.row(row.messageRow + 1), "");
            EXPECT_EQ(r.row(row.messageRow + 2), endLine) << r.pty->text();
        } else {
            EXPECT_EQ(r.pty->text().find("Ende VELDRIS"), std::string::npos) << r.pty->text();
        }
        // Whatever point the run ended at, it may leave neither tmp.$$$ nor the target X.LOG
        // behind.
        EXPECT_FALSE(fs::exists(r.dir / "tmp.$$$"));
        EXPECT_FALSE(fs::exists(r.dir / "X.LOG"));
    }
}

}  // namespace
}  // namespace veldris::testing

namespace veldris::testing {
namespace {

TEST(TerminalRun, VersionAndHelpAnswerOnStandardOutputAndLeaveTheTerminalAlone) {
    struct Row {
        std::string argument;
        std::string firstLine;
        std::string mentions;
    };
    const std::vector<Row> rows = {
        {"--version", "veldris " VELDRIS_VERSION, "GPL-3.0-or-later"},
        {"--help", "Usage: veldris                        the dialogue: directory, listing, names",
         "man veldris"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        ProgramRun r({row.argument});
        ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
        // Plain lines and nothing else: no painting, no cursor or mode sequences.
        const std::string& out = r.pty->output();
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        // The terminal turns each newline into "\r\n"; comparing two bytes more than the line's
        // length checks that the line ends there.
        EXPECT_EQ(out.substr(0, row.firstLine.size() + 2), row.firstLine + "\r\n");
        EXPECT_NE(out.find(row.mentions), std::string::npos) << out;
        EXPECT_EQ(out.find("Ende VELDRIS"), std::string::npos);
    }
    ProgramRun help({"--help"});
    ASSERT_EQ(help.pty->waitExit(), 0);
    for (const std::string part : {"SOURCE TARGET", "-g N [-p N] [-f] [-m N]", "-h | -? | -H", "printf '\\r3\\r35\\rn0' | veldris", "130"})
        EXPECT_NE(help.pty->output().find(part), std::string::npos) << part;
}

// The program in a shell pipeline at the terminal, in a directory with the
// sample.
struct PipelineRun {
    TempDir dir;
    std::unique_ptr<PtyScreen> pty;

    explicit PipelineRun(const std::string& pipeline, std::vector<std::string> environment = {}) {
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        // The path goes into a shell variable, so a pipeline can write "$V" in quotes and a path
        // with blanks stays one word.
        const std::string command = "V='" + std::string(VELDRIS_BINARY) + "'; " + pipeline;
        pty = std::make_unique<PtyScreen>(std::vector<std::string>{"/bin/sh", "-c", command},
                                          PtyOptions{.workDir = dir.path().string(), .environment = environment});
    }
    void at(std::string_view text, std::string_view keys) {
        ASSERT_TRUE(pty->waitForText(text)) << "waiting for '" << text << "'\n" << pty->text();
        pty->send(keys);
    }
    // Types one key at a time, each once the screen shows the line so far.
    void typeSlowly(std::string_view keys, std::string_view shownBefore) {
        // The expected line, kept in step with the keys: DEL takes the last character off, any
        // other key is added.
        std::string shown(shownBefore);
        for (const char key : keys) {
            pty->send(std::string(1, key));
            if (key == '\x7f') shown.pop_back();
            else shown += key;
            // The newline in the match ties down the end of the row: after "OB96x" and DEL, "OB96"
            // must be the last thing on it, so a leftover x fails. Waiting after each key makes
            // the program show every state in between.
            ASSERT_TRUE(pty->waitUntil([&] { return pty->text().find(shown + "\n") != std::string::npos; }))
                << shown << "\n" << pty->text();
        }
    }
};

TEST(TerminalRun, KeysFromTheTerminalWithTheOutputInAFile) {
    // Standard output is the pipe to cat, yet the waits below read the terminal: the screen is
    // painted there while the plain transcript goes down the pipe into run.txt.
    PipelineRun r("\"$V\" | cat > run.txt");
    r.at("<ESC> = Programmende!", "\r");
    r.at("/ ?", "\r");
    r.at("(Quelle, ohne .DAT; z.B. 'OB900701') ?", "");
    // Typed slowly, with a typo taken back: the screen shows each key.
    r.typeSlowly("OB96x\x7f" "0204", "(Quelle, ohne .DAT; z.B. 'OB900701') ? ");
    r.pty->send("\r");
    r.at("(Ziel, ohne .LOG; z.B.   '01079001') ?", "04029603\r");
    r.at("Wertungsgruppe 01...20", "3\r");
    r.at("(default=35) ?", "\r");
    r.at("<J/N> ?", "n");
    r.at("<CR>=0 ?", "\r");
    // This is the status of cat, the last command of the pipeline. That the program itself got
    // through shows in the end line and the finished log.
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    EXPECT_EQ(trimmed(r.pty->row(23)), endLine) << r.pty->text();
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
    const std::string transcript = readFile(r.dir / "run.txt");
    EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
    EXPECT_NE(transcript.find("(Quelle, ohne .DAT; z.B. 'OB900701') ? OB960204\n"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("OB96x"), std::string::npos) << "the erased key is in the transcript";
    EXPECT_NE(transcript.find("gesamt:   50986 km\n\n" + endLine + "\n"), std::string::npos);
    EXPECT_TRUE(r.pty->mode().c_lflag & ICANON);
}

TEST(TerminalRun, KeysFromTheTerminalWithTheOutputThroughCat) {
    PipelineRun r("\"$V\" OB960204.DAT 04029603.LOG | cat");
    r.at("<ESC> = Programmende!", "");
    EXPECT_EQ(trimmed(r.pty->row(1)), "VELDRIS                                (C) 2026 die VELDRIS-Entwickler");
    r.pty->send("\r");
    r.at("Wertungsgruppe 01...20", "");
    // Keys one at a time, while what cat writes keeps its line ends.
    EXPECT_FALSE(r.pty->mode().c_lflag & ICANON);
    // OPOST belongs to the terminal, not to one program: switched off along with line input, it
    // would take the carriage returns from what cat writes too.
    EXPECT_TRUE(r.pty->mode().c_oflag & OPOST);
    r.pty->send("3\r");
    r.at("(default=35) ?", "\r");
    r.at("<J/N> ?", "n");
    r.at("<CR>=0 ?", "\r");
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    // Below the last screen cat writes the transcript, every line from the
    // left edge (no staircase).
    const std::string shown = r.pty->text();
    // If newlines came without a carriage return, this line would start further right and have
    // more than 56 blanks in front.
    EXPECT_NE(shown.find("\n" + std::string(56, ' ') + "gesamt:   50986 km\n\n" + endLine + "\n"), std::string::npos)
        << shown;
    EXPECT_GT(r.pty->screen().scrolledLines(), 25);
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

TEST(TerminalRun, HelpRequestIntoAPipeWaitsForNoKeyAndLeavesTheTerminalAlone) {
    // The test sends no key, so a program that waited for one would not end by itself.
    PipelineRun r("\"$V\" -h | cat");
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    const std::string& out = r.pty->output();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "the terminal was painted or its mode set";
    EXPECT_EQ(out.find("VELDRIS                                (C) 2026 die VELDRIS-Entwickler\r\n"), 0u) << out;
    EXPECT_NE(out.find("\r\nBitte <CR> Taste drücken, <ESC> = Programmende!\r\n\r\n" + endLine + "\r\n"),
              std::string::npos)
        << out;
}

TEST(TerminalRun, DumbTerminalGetsThePlainTranscriptAndKeysOneByOne) {
    PipelineRun r("\"$V\" OB960204.DAT 04029603.LOG", {"TERM=dumb"});
    r.at("Bitte <CR> Taste drücken, <ESC> = Programmende!\n", "\r");
    r.at("Wertungsgruppe 01...20", "");
    // Each key shows once (raw mode, no echo of the terminal's own), and a
    // key taken back is rubbed out.
    r.typeSlowly("3x\x7f", "? ");
    r.pty->send("\r");
    r.at("(default=35) ?", "\r");
    r.at("<J/N> ?", "n");
    r.at("<CR>=0 ?", "\r");
    ASSERT_EQ(r.pty->waitExit(), 0) << r.pty->text();
    const std::string& out = r.pty->output();
    EXPECT_EQ(out.find("\x1b["), std::string::npos) << "painted on a dumb terminal";
    // The raw bytes show how a key is taken back: backspace, blank, backspace, which wipes out the
    // x and leaves the cursor behind the 3.
    EXPECT_NE(out.find("\r\n? 3x\b \b\r\n"), std::string::npos) << out;
    // The transcript ends with a newline, so the cursor has moved on to an empty row 25 and the
    // end line is in row 24.
    EXPECT_EQ(trimmed(r.pty->row(25)), "");
    EXPECT_EQ(trimmed(r.pty->row(24)), endLine) << r.pty->text();
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

TEST(TerminalRun, AStopInTheMiddleOfTheLogKeepsThePreviousLogAndASaneTerminal) {
    // The program dies of the signal once the terminal is restored; a shell
    // shows 128 plus its number.
    struct Row {
        std::string name;
        std::function<void(PtyScreen&)> stop;
        int signal;
    };
    // Two stops are signals sent to the process, the third is a byte typed at the terminal; the
    // checks after the stop are the same.
    const std::vector<Row> rows = {
        {"SIGTERM", [](PtyScreen& p) { kill(p.pid(), SIGTERM); }, SIGTERM},
        {"SIGHUP", [](PtyScreen& p) { kill(p.pid(), SIGHUP); }, SIGHUP},
        {"Ctrl+C", [](PtyScreen& p) { p.send("\x03"); }, SIGINT},
    };
    const std::string data = contestData(60000);
    // Each block of the new log takes a while to write, so that the stop
    // finds the log half written however fast the conversion is.
    const std::vector<std::string> slowLog = {std::string("LD_PRELOAD=") + VELDRIS_FILE_CALLS_SHIM,
                                              "VELDRIS_SHIM_SLOW_WRITE=.veldris-"};
    const std::string earlierLog = "the log of an earlier run\r\n";
    // The new log, written beside the target until it is complete.
    const auto newLogs = [](const TempDir& dir) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with(".veldris-")) ++count;
        return count;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "BIG.DAT", data);
        // A target from before, so that the test can tell whether a stopped run touches it.
        writeFile(dir / "BIG.LOG", earlierLog);
        PtyScreen pty({VELDRIS_BINARY, "BIG.DAT", "BIG.LOG"},
                      PtyOptions{.workDir = dir.path().string(), .environment = slowLog});
        ASSERT_TRUE(pty.waitForText("<ESC> = Programmende!"));
        // Typed ahead in one go: Enter for the help screen, 3 for the group, Enter for the default
        // of 35, n for no form feed, Enter for no margin. The names came as arguments, so the
        // dialogue does not ask for them.
        pty.send("\r3\r\rn\r");
        // Stage 1 takes a while under the sanitizers on a small machine.
        ASSERT_TRUE(pty.waitForText("wird jetzt geschrieben", 60s)) << pty.text();
        ASSERT_TRUE(pty.waitForText("QQ9YHI", 60s)) << pty.text();
        // One new log must exist at this moment. Otherwise the run has finished or is not writing
        // yet, and the checks after the stop would prove nothing.
        ASSERT_EQ(newLogs(dir), 1) << "the stop came too late to test anything";
        row.stop(pty);
        EXPECT_EQ(pty.waitExit(60s), 128 + row.signal) << pty.text();
        EXPECT_EQ(pty.endSignal(), row.signal);
        // The previous log stays as it was, and nothing of the new one remains.
        EXPECT_EQ(readFile(dir / "BIG.LOG"), earlierLog);
        EXPECT_EQ(newLogs(dir), 0);
        EXPECT_EQ(pty.text().find("Ende VELDRIS"), std::string::npos);
        const termios mode = pty.mode();
        EXPECT_TRUE(mode.c_lflag & ICANON);
        EXPECT_TRUE(mode.c_lflag & ECHO);
        // The last sequence that shows the cursor must come after the last one that hides it. Had
        // the cursor not been hidden at all, the second rfind would give npos and the check would
        // fail.
        EXPECT_GT(pty.output().rfind("\x1b[?25h"), pty.output().rfind("\x1b[?25l")) << "cursor left hidden";
    }
}

TEST(TerminalRun, TheScreenIsShownWhileTheDataFileIsSlowToArrive) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "SLOW.DAT").c_str(), 0600), 0);
    // Held open for writing from the start, so the program never sees an
    // early end; the data comes when the test gives it.
    const int writer = open((dir / "SLOW.DAT").c_str(), O_RDWR | O_CLOEXEC);
    // Opened with O_RDWR because opening a FIFO for writing alone waits for a reader, and the
    // program has not started yet.
    ASSERT_GE(writer, 0);
    const std::string data = contestData(3);
    // The offset just behind the second line end. In "a\r\nb\r\nc" the first is at 1, the search
    // goes on from 3 and finds the second at 4, and 4 + 2 = 6 is where c stands.
    const std::size_t header = data.find("\r\n", data.find("\r\n") + 2) + 2;
    // Written before the program starts; the FIFO keeps the bytes as long as writer is open.
    ASSERT_EQ(write(writer, data.data(), header), static_cast<ssize_t>(header));

    PtyScreen pty({VELDRIS_BINARY, "SLOW.DAT", "SLOW.LOG"}, PtyOptions{.workDir = dir.path().string(), .environment = {}});
    pty.send("\r3\r\rn\r");  // every answer typed ahead
    // The two header lines are read; the third read waits for data, and the
    // screen shows the work so far meanwhile.
    EXPECT_TRUE(pty.waitForText("QRX...")) << pty.text();
    EXPECT_EQ(trimmed(pty.row(1)), "Gelesen wird von    SLOW.DAT");

    const std::string rest = data.substr(header);
    ASSERT_EQ(write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    // Closing the last writer gives the program its end of file. O_CLOEXEC kept the child from
    // inheriting a copy, which would have held the FIFO open.
    close(writer);
    ASSERT_EQ(pty.waitExit(), 0) << pty.text();
    EXPECT_NE(readFile(dir / "SLOW.LOG").find("QQ9YHI"), std::string::npos);
}

}  // namespace
}  // namespace veldris::testing
