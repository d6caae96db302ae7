// veldris.exe under Wine: the golden logs from piped keys, names from the
// command line, and the typical run in Wine's console as a person sees it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

const std::string endLine = "Ende VELDRIS, (C) 2026 die VELDRIS-Entwickler";

// The program under test, or "" (and the test skipped) when there is none.
std::string windowsProgram() {
    const char* exe = std::getenv("VELDRIS_WINDOWS_EXE");
    if (!exe || !*exe) return {};
    // Zero from the shell means that Wine was found, either on the PATH or at the fixed place.
    if (std::system("command -v wine >/dev/null 2>&1 || test -x /usr/lib/wine/wine64") != 0) return {};
    // Made absolute because the commands below change into a temporary directory before they start
    // the program.
    return fs::absolute(exe).string();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. It also declares exe for the rest of the test body.
#define REQUIRE_WINDOWS_PROGRAM(exe)                                                                \
    const std::string exe = windowsProgram();                                                       \
    if (exe.empty()) GTEST_SKIP() << "no Windows build to run (VELDRIS_WINDOWS_EXE unset) or no Wine"

// A shell word.
std::string quoted(const std::string& s) {
    // Between single quotes the shell leaves $, backslashes and blanks alone, which names such as
    // TMP.$$$ and FEHLT\OUT.LOG need. A single quote closes the word, is added escaped, and opens
    // it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct PipedRun {
    int status = -1;
    std::string transcript;
};

// Runs the program under Wine in `dir` with `keys` piped to it.
PipedRun runPiped(const std::string& exe, const fs::path& dir, const std::vector<std::string>& arguments,
                  const std::string& keys) {
    // The keys go through a file and cat, so that control characters need no quoting and the
    // program reads from a real pipe. A pipeline's status is that of its last command, here the
    // program's and not cat's.
    writeFile(dir / "keys.in", keys);
    std::string command = "cd " + quoted(dir.string()) + " && cat keys.in | " + quoted(VELDRIS_WINE_RUN) + " " +
                          quoted(exe);
    for (const std::string& a : arguments) {
        command += ' ';
        command += quoted(a);
    }
    command += " > run.txt 2>&1";
    PipedRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: an exit with 64 has to be unpacked
    // first. A run ended by a signal gives -1, which no row expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.transcript = readFile(dir / "run.txt");
    return run;
}

// The directory as Wine's programs see it: drive Z: is the root.
std::string windowsPath(const fs::path& dir) {
    // Symbolic links are resolved first, so that the text can match the working directory the
    // program reports: /tmp/run becomes Z:\tmp\run.
    std::string path = "Z:" + fs::canonical(dir).string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The native program with the same keys, for the log it writes.
std::string nativeLog(const fs::path& data, const std::string& keys) {
    // A directory of its own keeps this run from overwriting the OUT.LOG that the caller compares
    // with.
    TempDir dir;
    fs::copy_file(data, dir / "IN.DAT");
    writeFile(dir / "keys.in", keys);
    const std::string command = "cd " + quoted(dir.path().string()) + " && " + quoted(VELDRIS_BINARY) +
                                " IN.DAT OUT.LOG < keys.in > run.txt 2>&1";
    // The text returned on failure equals no log, so the caller's comparison fails and shows the
    // reason.
    if (std::system(command.c_str()) != 0) return "(the native run failed)";
    return readFile(dir / "OUT.LOG");
}

TEST(WinePiped, KeysFromAPipeWriteTheLogsOfTheNativeBuild) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // The first three answers end with a carriage return, the last two are single keys:
    // "\r4\r5\rj9" leaves the help screen, then gives group 4, 5 contacts per page, form feed yes
    // and margin 9.
    const struct {
        const char* data;
        const char* keys;    // help screen, group, contacts per page, form feed, margin
        const char* golden;  // or nullptr: the native build's log is the reference
    } rows[] = {
        {"data/OB960204.DAT", "\r3\r35\rn0", "data/04029603.LOG"},
        {"data/OB960204.DAT", "\r4\r5\rj9", nullptr},
        {"tests/golden/three.DAT", "\r3\r5\rn0", nullptr},
        {"tests/golden/three.DAT", "\r20\r60\rj3", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.data) + " with the keys " + row.keys);
        TempDir dir;
        fs::copy_file(sourcePath(row.data), dir / "IN.DAT");
        const PipedRun run = runPiped(exe, dir.path(), {"IN.DAT", "OUT.LOG"}, row.keys);
        ASSERT_EQ(run.status, 0) << run.transcript;
        const std::string log = readFile(dir / "OUT.LOG");
        // The native log shows that both builds agree; the golden file, where there is one, also
        // catches a change that both builds share.
        EXPECT_EQ(log, nativeLog(sourcePath(row.data), row.keys));
        if (row.golden) {
            EXPECT_EQ(log, readFile(sourcePath(row.golden)));
        }
        EXPECT_NE(run.transcript.find("\n" + endLine + "\n"), std::string::npos) << run.transcript;
        EXPECT_EQ(run.transcript.find('\r'), std::string::npos) << "the transcript ends its lines in LF";
    }
}

TEST(WinePiped, TheInteractiveDialogueShowsTheDriveAndBackslashes) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    // Without arguments the program asks for more: the second carriage return accepts the offered
    // path, then come the source and target names without their extensions, then the usual four
    // answers.
    const PipedRun run = runPiped(exe, dir.path(), {}, "\r\rOB960204\r04029603\r3\r35\rn0");
    ASSERT_EQ(run.status, 0) << run.transcript;
    EXPECT_NE(run.transcript.find("Pfad angeben z.B.: " + windowsPath(dir.path()) + "\\ ? \n\nOB960204.DAT"),
              std::string::npos)
        << run.transcript;
    EXPECT_NE(run.transcript.find(" Bytes free\n"), std::string::npos);
    EXPECT_EQ(readFile(dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
    // The intermediate file stays in the working directory after a successful run too.
    EXPECT_TRUE(fs::exists(dir / "tmp.$$$"));
}

TEST(WinePiped, NamesFromTheCommandLineKeepEveryCodePage437Character) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // Σ and Ä are code page 437 characters; Σ is in no Windows ANSI code page
    // of Western Europe, so only the wide command line carries it.
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "ΣÄ.DAT");
    const PipedRun run = runPiped(exe, dir.path(), {"ΣÄ.DAT", "Σlog.LOG"}, "\r3\r35\rn0");
    ASSERT_EQ(run.status, 0) << run.transcript;
    // The transcript shows that the names come out unharmed; the log opened under its own name
    // below shows that they also reached the file system unharmed.
    EXPECT_NE(run.transcript.find("ΣÄ.DAT wird in Σlog.LOG konvertiert!"), std::string::npos) << run.transcript;
    EXPECT_EQ(readFile(dir / "Σlog.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

TEST(WinePiped, EarlyEndsAndRefusals) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // The expected statuses are 0 for Escape, 130 when the input ends too early, 1 for a file that
    // cannot be used and 64 for a name with a character that is not allowed. The literal with \x01
    // is split before "b" because a hex escape takes every hex digit that follows it.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* keys;
        int status;
        const char* shown;  // in the transcript
    } rows[] = {
        {"Escape at the help screen", {}, "\x1b", 0, "Ende VELDRIS"},
        {"the keys run out", {"IN.DAT", "OUT.LOG"}, "\r3\r", 130, "Eingabe QSO pro Logbuchseite"},
        {"a missing data file", {"NONE.DAT", "OUT.LOG"}, "\r3\r35\rn0", 1,
         "Dateie(n) NONE.DAT nicht gefunden und/oder OUT.LOG nicht generierbar!\nQuelldatei NONE.DAT: nicht gefunden\n"},
        {"a log in a missing folder", {"IN.DAT", "FEHLT\\OUT.LOG"}, "\r3\r35\rn0", 1,
         "nicht generierbar!\nZieldatei FEHLT\\OUT.LOG: Verzeichnis nicht gefunden\n"},
        {"a folder as the log", {"IN.DAT", "DIR.LOG"}, "\r3\r35\rn0", 1,
         "nicht generierbar!\nZieldatei DIR.LOG: ist ein Verzeichnis\n"},
        {"a folder as the data file", {"DIR.LOG", "OUT.LOG"}, "\r3\r35\rn0", 1,
         "nicht generierbar!\nQuelldatei DIR.LOG: ist ein Verzeichnis\n"},
        {"a control character in a name", {"IN.DAT", "a\x01" "b.LOG"}, "\r3\r35\rn0", 64,
         "Dateinamen IN.DAT und a?b.LOG nicht gültig: ? steht für ein Steuerzeichen!"},
        {"the intermediate file, named in other case", {"IN.DAT", "TMP.$$$"}, "\r3\r35\rn0", 1,
         "Zieldatei TMP.$$$ nicht erlaubt: sie ist die Zwischendatei tmp.$$$!"},
        {"a hard link to the data file", {"IN.DAT", "LINK.LOG"}, "\r3\r35\rn0", 1,
         "Zieldatei LINK.LOG nicht erlaubt: sie ist die Quelldatei IN.DAT!"},
        {"a name outside code page 437", {"IN.DAT", "log€.LOG"}, "\r3\r35\rn0", 64,
         "Dateinamen IN.DAT und log?.LOG nicht gültig"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        // Two names for one file: a comparison of names would not find that LINK.LOG is the
        // source, and writing to it would destroy IN.DAT.
        fs::create_hard_link(dir / "IN.DAT", dir / "LINK.LOG");
        // One row uses this folder as the target, another as the source.
        fs::create_directory(dir / "DIR.LOG");
        const PipedRun run = runPiped(exe, dir.path(), row.arguments, row.keys);
        EXPECT_EQ(run.status, row.status) << run.transcript;
        EXPECT_NE(run.transcript.find(row.shown), std::string::npos) << run.transcript;
        // Holds for every row, also where the target was the hard link to this very file.
        EXPECT_EQ(readFile(dir / "IN.DAT"), readFile(sourcePath("data/OB960204.DAT")));
        // Nothing else is written (a log that fails after stage 1 leaves
        // its tmp.$$$), and nothing unfinished is left behind.
        const std::set<std::string> known = {"IN.DAT", "LINK.LOG", "DIR.LOG", "tmp.$$$", "keys.in", "run.txt"};
        // OUT.LOG is not among the known names, so a row that leaves one behind fails, for example
        // when the keys run out halfway. The tmp.$$$ is allowed but not required.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_TRUE(known.count(e.path().filename().string())) << e.path();
    }
}

struct SplitRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program under Wine in `dir` with an empty input, its output and
// error apart.
SplitRun runSplit(const std::string& exe, const fs::path& dir, const std::vector<std::string>& arguments) {
    std::string command = "cd " + quoted(dir.string()) + " && " + quoted(VELDRIS_WINE_RUN) + " " + quoted(exe);
    for (const std::string& a : arguments) {
        command += ' ';
        command += quoted(a);
    }
    // With /dev/null as input, a program that asks a question meets the end of its input at once
    // instead of waiting for keys.
    command += " < /dev/null > out.txt 2> err.txt";
    SplitRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(dir / "out.txt");
    run.err = readFile(dir / "err.txt");
    // The two capture files were made by the shell, so they are removed once read and the
    // directory holds just what the test and the program put there.
    fs::remove(dir / "out.txt");
    fs::remove(dir / "err.txt");
    return run;
}

TEST(WineOptions, UsageErrorsStopAtOnceAndSlashQuestionMarkIsTheUsage) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // Each row breaks one rule and expects its message word for word. "/?" with a file name is
    // reported as --help, so both spellings fall under the same rule of standing alone.
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } rows[] = {
        {{"--verbose", "IN.DAT", "OUT.LOG"}, "unbekannte Option --verbose"},
        {{"-g", "21", "IN.DAT", "OUT.LOG"}, "Wertungsgruppe 21 nicht im Bereich 1...20"},
        {{"-p", "35", "IN.DAT", "OUT.LOG"}, "Option -p nur zusammen mit -g (Wertungsgruppe)"},
        {{"-g3", "IN.DAT"}, "mit -g genau zwei Dateinamen angeben (Quelle und Ziel), nicht 1"},
        {{"/?", "IN.DAT"}, "--help steht allein, ohne weitere Argumente"},
        {{"-g3", "IN.DAT", "Ü€.LOG"},
         "Dateiname Ü?.LOG nicht gültig: ? steht für ein Zeichen außerhalb von Codepage 437"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        const SplitRun run = runSplit(exe, dir.path(), row.arguments);
        EXPECT_EQ(run.status, 64);
        // The whole error output is compared: one message, one hint, and nothing before or after
        // them.
        EXPECT_EQ(run.err, "veldris: " + row.said + "\nAufruf: veldris --help zeigt alle Optionen.\n");
        EXPECT_EQ(run.out, "");
        // No intermediate file means that the run stopped before the conversion began.
        EXPECT_FALSE(fs::exists(dir / "tmp.$$$"));
    }
    TempDir dir;
    const SplitRun help = runSplit(exe, dir.path(), {"/?"});
    EXPECT_EQ(help.status, 0);
    // A loop with %F is the syntax of the Windows command prompt, so this looks for the help text
    // meant for that shell.
    EXPECT_NE(help.out.find("for %F in (*.DAT) do veldris -g 3"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("printf"), std::string::npos);
}

TEST(WineOptions, ABatchRunWritesTheDialoguesLogAndOneSummaryLine) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // The options and the keys of a row give the same answers: -fg4 -p5 --margin=9 stands for
    // "\r4\r5\rj9". The first row names just the group, so the defaults must equal 35 contacts, no
    // form feed and margin 0. The rows also mix joined, separate and long spellings.
    const struct {
        const char* data;
        std::vector<std::string> options;
        const char* keys;
    } rows[] = {
        {"data/OB960204.DAT", {"-g", "3"}, "\r3\r35\rn0"},
        {"data/OB960204.DAT", {"-fg4", "-p5", "--margin=9"}, "\r4\r5\rj9"},
        {"tests/golden/three.DAT", {"--group=20", "-p", "60", "-f", "-m3"}, "\r20\r60\rj3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        TempDir dir;
        fs::copy_file(sourcePath(row.data), dir / "IN.DAT");
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), {"IN.DAT", "OUT.LOG"});
        const SplitRun run = runSplit(exe, dir.path(), arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The reference comes from the native dialogue, so this compares batch mode with the
        // dialogue as well as Wine with the native build.
        EXPECT_EQ(readFile(dir / "OUT.LOG"), nativeLog(sourcePath(row.data), row.keys));
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix.
        EXPECT_EQ(run.out.rfind("OUT.LOG: ", 0), 0u) << run.out;
        // The first line feed is also the last character, hence one line. Empty output would give
        // npos on both sides here, but the prefix test above rules it out.
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    }
    // A stop message of a batch run goes to standard error.
    TempDir dir;
    const SplitRun missing = runSplit(exe, dir.path(), {"-g3", "NONE.DAT", "OUT.LOG"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "veldris: Dateie(n) NONE.DAT nicht gefunden und/oder OUT.LOG nicht generierbar!\n"
              "veldris: Quelldatei NONE.DAT: nicht gefunden\n");
    EXPECT_EQ(missing.out, "");
}

// The EDI file and the PDF: the same bytes as the native program writes.
TEST(WineOptions, TheEdiFileAndThePdfAreTheNativeProgramsBytes) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    // The format option stands last in each list, so options.back() names the format in a failure
    // message.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-g3", "--edi"}, std::vector<std::string>{"-g20", "-m9", "--pdf"}}) {
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"IN.DAT", "OUT.X"});
        const SplitRun run = runSplit(exe, dir.path(), arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The native program runs in the same directory on the same IN.DAT; a target name of its
        // own keeps both results for the comparison.
        std::string native = "cd " + quoted(dir.path().string()) + " && " + quoted(VELDRIS_BINARY);
        // The options go in without quoting, which is enough for plain words such as -g20.
        for (const std::string& o : options) native += " " + o;
        native += " IN.DAT NATIVE.X < /dev/null > /dev/null 2>&1";
        ASSERT_EQ(std::system(native.c_str()), 0);
        EXPECT_EQ(readFile(dir / "OUT.X"), readFile(dir / "NATIVE.X")) << options.back();
    }
}

// A row without its trailing blanks.
std::string trimmed(std::string row) {
    // "ab  " has its last other character at 1, so erasing starts at 2. In a row of blanks the
    // search gives npos, and adding 1 wraps to 0, which empties the row.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The order of the members matters: dir exists before the program starts in it, and pty is
// destroyed before dir.
struct ConsoleRun {
    TempDir dir;
    std::unique_ptr<PtyScreen> pty;

    explicit ConsoleRun(const std::string& exe) {
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        pty = std::make_unique<PtyScreen>(std::vector<std::string>{VELDRIS_WINE_RUN, exe},
                                          PtyOptions{.workDir = dir.path().string(), .environment = {"WINE_RUN_DIRECT=1"}});
    }
    // Waits for the prompt before sending, so that a key cannot reach an earlier question; empty
    // keys make it a plain wait. A failed wait leaves just this method: the keys are not sent, and
    // the test goes on to its next line.
    void at(std::string_view text, std::string_view keys) {
        ASSERT_TRUE(pty->waitForText(text, 30s)) << "waiting for '" << text << "'\n" << pty->text();
        pty->send(keys);
    }
    std::string row(int n) const { return trimmed(pty->row(n)); }
};

TEST(WineConsole, TheTypicalRunShowsTheDialogueAndWritesTheSampleLog) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    ConsoleRun r(exe);
    r.at("Bitte <CR> Taste drücken, <ESC> = Programmende!", "");
    EXPECT_EQ(r.row(1), "VELDRIS                                (C) 2026 die VELDRIS-Entwickler");
    EXPECT_EQ(r.row(18), "02.09.1995   14:01   QQ8PWS         53002     59002     JO54VC      723");
    // The arrow and F1 both begin with the Escape byte, and Escape alone would end the run at this
    // screen. Reaching the path prompt below shows that each sequence was taken as one key.
    r.pty->send("x\x1b[A\x1bOP");  // ignored: a letter, an arrow, F1
    r.pty->send("\r");

    r.at("\\ ?", "");
    EXPECT_EQ(r.row(1), "Pfad angeben z.B.: " + windowsPath(r.dir.path()) + "\\ ?");
    r.pty->send("\r");
    r.at("Bytes free", "");
    EXPECT_EQ(r.row(3), "OB960204.DAT");
    // Characters arrive as their code page 437 byte and show as their glyph;
    // Escape erases the line (a pause keeps it from joining the next key).
    r.at("Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?", "ÄÖÜß");
    // The typed text has to be on the screen before Escape is sent; otherwise the check for its
    // absence could pass before it was ever shown.
    ASSERT_TRUE(r.pty->waitForText("? ÄÖÜß"));
    r.pty->send("\x1b");
    // Polled, because the erasing reaches the screen some time after the key is sent.
    ASSERT_TRUE(r.pty->waitUntil([&] { return r.row(5).find("ÄÖÜß") == std::string::npos; }));
    r.pty->send("OB960204\r");
    r.at("Orbetadateinamen (Ziel, ohne .LOG; z.B.   '01079001') ?", "04029603\r");
    r.at("Wertungsgruppe 01...20", "");
    // The names were typed without extensions; the new screen shows them with .DAT and .LOG added.
    EXPECT_EQ(r.row(1), "Gelesen wird von    OB960204.DAT");
    EXPECT_EQ(r.row(2), "Geschrieben wird in 04029603.LOG");
    // Wine's console passes the output on in its own time.
    EXPECT_TRUE(r.pty->waitUntil([&] { return r.pty->cursor() == std::make_pair(16, 17); })) << r.pty->text();
    r.at("Wertungsgruppe 01...20", "3\r");
    r.at("(default=35) ?", "35\r");
    r.at("<J/N> ?", "n");
    // A bare carriage return takes the offered margin 0, so the answers match those of the piped
    // run and the same sample log is expected.
    r.at("<CR>=0 ?", "\r");
    // The log is read after the program has ended, when it is complete; a wrong status stops the
    // test before that.
    ASSERT_EQ(r.pty->waitExit(30s), 0) << r.pty->text();
    EXPECT_EQ(readFile(r.dir / "04029603.LOG"), readFile(sourcePath("data/04029603.LOG")));
    // The last screen stays, the end line on it and the cursor below.
    EXPECT_NE(r.pty->text().find(endLine), std::string::npos) << r.pty->text();
    EXPECT_NE(r.pty->text().find("gesamt:   50986 km"), std::string::npos);
}

TEST(WineConsole, EscapeAndCtrlCEndTheRun) {
    REQUIRE_WINDOWS_PROGRAM(exe);
    {
        // Each case has a block of its own, so the first program and its directory are gone before
        // the second starts.
        ConsoleRun r(exe);
        r.at("Bitte <CR> Taste drücken", "\x1b");
        EXPECT_EQ(r.pty->waitExit(30s), 0) << r.pty->text();
        EXPECT_NE(r.pty->text().find(endLine), std::string::npos) << r.pty->text();
    }
    {
        ConsoleRun r(exe);
        r.at("Bitte <CR> Taste drücken", "\r");
        // Byte 3 is what a terminal sends for Ctrl-C.
        r.at("\\ ?", "\x03");
        // Unlike Escape, Ctrl-C gives 130, the status the piped run also expects when its keys run
        // out, and the end line is not shown.
        EXPECT_EQ(r.pty->waitExit(30s), 130) << r.pty->text();
        EXPECT_EQ(r.pty->text().find(endLine), std::string::npos);
    }
}

}  // namespace
}  // namespace veldris::testing
