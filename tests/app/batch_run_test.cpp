// The real program run from a script: options in place of answers, usage
// errors before anything happens, the summary line on standard output and
// the stop messages on standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "piped_run.h"
#include "program_process.h"
#include "support/pty_screen.h"
#include "support/pipe_wait.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

// Second line of a usage error. The table test appends it to the first line as it stands; the
// terminal test spells it out again because a line there ends in \r\n.
const std::string pointerLine = "Aufruf: veldris --help zeigt alle Optionen.\n";

// What one finished run leaves behind. The defaults mark a run that did not end: status -1 matches
// no status expected here and signal 0 no signal, so such a run fails the checks, and err then
// holds the reason that the tests print.
struct Outcome {
    int status = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

// The program in `dir` with its output and error in files. Its input is a
// pipe that stays open and empty: a run that reads a key waits forever,
// and the test sees that as a run that does not end.
Outcome runWithoutKeys(const fs::path& dir, const std::vector<std::string>& arguments,
                       const std::function<void(ProgramProcess&)>& meanwhile = {}) {
    // Declared outside the inner block so that the pipe outlives the process. If its write end
    // closed early, a read would see end of input instead of blocking, and a run that asks for a
    // key could end unnoticed.
    Pipe keys;
    Outcome o;
    {
        // The two files lie in the same directory the program works in. They are therefore removed
        // again below, before a test lists the directory.
        OpenFile out(dir / "out.txt", O_WRONLY | O_CREAT | O_TRUNC);
        OpenFile err(dir / "err.txt", O_WRONLY | O_CREAT | O_TRUNC);
        ProcessOptions options(dir, arguments);
        options.input = keys.read;
        options.output = out.fd;
        options.error = err.fd;
        ProgramProcess run(options);
        // Runs between the start of the program and the wait for its end, which lets a test act on
        // the live process. An empty function counts as false and is skipped.
        if (meanwhile) meanwhile(run);
        // After 20 seconds without an end the early return keeps status -1 and puts the note in
        // err. The two capture files then stay in the directory.
        if (!run.waitEnd(20s)) {
            o.err = "(the run did not end: it waits for a key)";
            return o;
        }
        o.status = run.exitStatus();
        o.signal = run.endSignal();
    }
    // Read after the inner block, when the process object and both open files are gone.
    o.out = readFile(dir / "out.txt");
    o.err = readFile(dir / "err.txt");
    fs::remove(dir / "out.txt");
    fs::remove(dir / "err.txt");
    return o;
}

// Bare names, without descending into subdirectories. The set sorts them, so a comparison does not
// depend on the order in which the directory is read.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(BatchRun, UsageErrorsStopAtOnceWithStatus64AndTwoLinesOnStandardError) {
    // Besides unknown options and bad values, the rows cover options that need -g and a wrong
    // number of names: with -g3, one name and three names are both refused, and the message gives
    // the number found.
    const struct {
        std::vector<std::string> arguments;
        std::string said;  // UTF-8
    } rows[] = {
        {{"--verbose", "IN.DAT", "OUT.LOG"}, "unbekannte Option --verbose"},
        {{"-g", "21", "IN.DAT", "OUT.LOG"}, "Wertungsgruppe 21 nicht im Bereich 1...20"},
        {{"-g", "x", "IN.DAT", "OUT.LOG"}, "Wertungsgruppe x ist keine ganze Zahl (1...20)"},
        {{"-g3", "-p", "70", "IN.DAT", "OUT.LOG"}, "QSO pro Seite 70 nicht im Bereich 5...60"},
        {{"-g3", "-m10", "IN.DAT", "OUT.LOG"}, "Rand 10 nicht im Bereich 0...9"},
        {{"-p", "35", "IN.DAT", "OUT.LOG"}, "Option -p nur zusammen mit -g (Wertungsgruppe)"},
        {{"-f", "IN.DAT", "OUT.LOG"}, "Option -f nur zusammen mit -g (Wertungsgruppe)"},
        {{"-g3", "IN.DAT"}, "mit -g genau zwei Dateinamen angeben (Quelle und Ziel), nicht 1"},
        {{"-g3", "IN.DAT", "OUT", "LOG"}, "mit -g genau zwei Dateinamen angeben (Quelle und Ziel), nicht 3"},
        {{"--help", "OUT.LOG"}, "--help steht allein, ohne weitere Argumente"},
        {{"-g3", "IN.DAT", "log€.LOG"},
         "Dateiname log?.LOG nicht gültig: ? steht für ein Zeichen außerhalb von Codepage 437"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        TempDir dir;
        // The source named in the rows exists and is good data, so the refusal can come from the
        // arguments alone and not from a missing file.
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        const Outcome o = runWithoutKeys(dir.path(), row.arguments);
        // Usage errors end with 64, apart from the 1 that a run stopped over its files returns in
        // the tests below.
        EXPECT_EQ(o.status, 64);
        EXPECT_EQ(o.err, "veldris: " + row.said + "\n" + pointerLine);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"IN.DAT"}) << "nothing is written, not even tmp.$$$";
    }
}

TEST(BatchRun, AUsageErrorLeavesTheTerminalAlone) {
    TempDir dir;
    PtyScreen pty({VELDRIS_BINARY, "--verbose", "IN.DAT", "OUT.LOG"}, {.workDir = dir.path().string(), .environment = {}});
    ASSERT_EQ(pty.waitExit(), 64) << pty.text();
    // The two lines and nothing else: no screen painted, no mode set.
    EXPECT_EQ(pty.output(), "veldris: unbekannte Option --verbose\r\nAufruf: veldris --help zeigt alle Optionen.\r\n");
}

// The options give the log that the dialogue writes for the same answers,
// byte for byte, and the same intermediate file.
TEST(BatchRun, OptionsWriteTheLogOfTheSameAnswers) {
    // The options of a row and its keys must stand for the same answers. In "\r3\r35\rn0" the
    // first \r leaves the help screen, 3 and 35 are closed by \r, while n and 0 are single keys.
    // Where an option is left out, the row pins its default: -g 1 alone must equal three empty
    // answers, and --group 3 -p 5 must equal n and 0.
    const struct {
        const char* data;
        std::vector<std::string> options;
        const char* keys;    // help screen, group, contacts per page, form feed, margin
        const char* golden;  // or nullptr
    } rows[] = {
        {"data/OB960204.DAT", {"-g", "3"}, "\r3\r35\rn0", "data/04029603.LOG"},
        {"data/OB960204.DAT", {"-g3", "-p35", "-m0"}, "\r3\r35\rn0", "data/04029603.LOG"},
        {"data/OB960204.DAT", {"-g", "1"}, "\r1\r\r\r\r", nullptr},
        {"data/OB960204.DAT", {"-fg4", "-p", "5", "-m", "9"}, "\r4\r5\rj9", nullptr},
        {"tests/golden/three.DAT", {"--group=20", "--per-page=60", "--form-feed", "--margin=3"}, "\r20\r60\rj3", nullptr},
        {"tests/golden/three.DAT", {"--group", "3", "-p", "5"}, "\r3\r5\rn0", nullptr},
        {"tests/golden/three.DAT", {"-g", "7", "-m3"}, "\r7\r\rn3", nullptr},
    };
    for (const auto& row : rows) {
        std::string shown = row.data;
        for (const std::string& o : row.options) shown += " " + o;
        SCOPED_TRACE(shown);
        // Two directories with the same file names inside: neither run overwrites the other's
        // X.LOG or tmp.$$$, and a file name cannot make the results differ.
        TempDir dialogue;
        fs::copy_file(sourcePath(row.data), dialogue / "IN.DAT");
        const PipedRun asked = runPiped(dialogue.path(), "IN.DAT X.LOG", row.keys);
        // The dialogue's log is the yardstick for the batch run, so the test ends here if that run
        // failed.
        ASSERT_EQ(asked.status, 0) << asked.transcript;

        TempDir batch;
        fs::copy_file(sourcePath(row.data), batch / "IN.DAT");
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), {"IN.DAT", "X.LOG"});
        const Outcome o = runWithoutKeys(batch.path(), arguments);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(readFile(batch / "X.LOG"), readFile(dialogue / "X.LOG"));
        EXPECT_EQ(readFile(batch / "tmp.$$$"), readFile(dialogue / "tmp.$$$"));
        // Comparing the two runs would not notice a mistake they share; the stored log does.
        if (row.golden) {
            EXPECT_EQ(readFile(batch / "X.LOG"), readFile(sourcePath(row.golden)));
        }
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the log's name.
        EXPECT_EQ(o.out.rfind("X.LOG: ", 0), 0u) << o.out;
        EXPECT_EQ(filesIn(batch.path()), (std::set<std::string>{"IN.DAT", "X.LOG", "tmp.$$$"}));
    }
}

// The summary counts what the log holds: contacts, page headers, the total.
TEST(BatchRun, TheSummaryLineCountsWhatTheLogHolds) {
    // In these rows the kilometres are 80 per contact, and the pages are contacts divided by page
    // size, rounded down, plus one: 7 at 5 a page gives 2, 10 at 5 gives 3, 1000 at 60 gives 17.
    // One page takes the singular Seite, also for an empty log.
    const struct {
        std::string data;
        std::vector<std::string> options;
        std::string summary;
    } rows[] = {
        {contestData(0), {"-g3"}, "OUT.LOG: 0 QSO, 1 Seite, 0 km\n"},
        {contestData(1), {"-g3"}, "OUT.LOG: 1 QSO, 1 Seite, 80 km\n"},
        {contestData(7), {"-g3", "-p5"}, "OUT.LOG: 7 QSO, 2 Seiten, 560 km\n"},
        // A full last page opens the next one before the data is found to end.
        {contestData(10), {"-g3", "-p5"}, "OUT.LOG: 10 QSO, 3 Seiten, 800 km\n"},
        {contestData(1000), {"-g3", "-p60", "-f"}, "OUT.LOG: 1000 QSO, 17 Seiten, 80000 km\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.summary);
        TempDir dir;
        writeFile(dir / "IN.DAT", row.data);
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), {"IN.DAT", "OUT.LOG"});
        const Outcome o = runWithoutKeys(dir.path(), arguments);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, row.summary);
        const std::string log = readFile(dir / "OUT.LOG");
        std::size_t headers = 0;
        for (std::size_t at = log.find("Seite     :"); at != std::string::npos; at = log.find("Seite     :", at + 1))
            ++headers;
        // The leading space makes the whole number match: 7 headers would not pass for "17
        // Seiten". Ending the search at Seite accepts singular and plural alike.
        EXPECT_NE(row.summary.find(" " + std::to_string(headers) + " Seite"), std::string::npos) << headers;
    }
    // The sample, counted from its files.
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    const Outcome o = runWithoutKeys(dir.path(), {"-g", "3", "OB960204.DAT", "04029603.LOG"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string data = readFile(dir / "OB960204.DAT");
    const std::string log = readFile(dir / "04029603.LOG");
    std::size_t lines = 0, headers = 0;
    // Counts line ends, stepping over both characters of the pair. Two of the lines are not
    // contacts and are taken off in the expected summary.
    for (std::size_t at = data.find("\r\n"); at != std::string::npos; at = data.find("\r\n", at + 2)) ++lines;
    for (std::size_t at = log.find("Seite     :"); at != std::string::npos; at = log.find("Seite     :", at + 1))
        ++headers;
    // Contacts and pages come from the files just read, but the distance is a fixed figure for
    // this sample.
    EXPECT_EQ(o.out, "04029603.LOG: " + std::to_string(lines - 2) + " QSO, " + std::to_string(headers) +
                         " Seiten, 50986 km\n");
}

TEST(BatchRun, StopMessagesGoToStandardErrorAndNoTranscriptIsWritten) {
    // Each line of the message, the reason line of a file stop too.
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } rows[] = {
        {{"-g3", "NONE.DAT", "OUT.LOG"},
         "veldris: Dateie(n) NONE.DAT nicht gefunden und/oder OUT.LOG nicht generierbar!\n"
         "veldris: Quelldatei NONE.DAT: nicht gefunden\n"},
        {{"-g3", "IN.DAT", "WRONG.DAT"},
         "veldris: Zieldatei WRONG.DAT nicht erlaubt: .DAT ist die Endung der Quelldateien!\n"},
        {{"-g3", "IN.DAT", "IN.DAT"}, "veldris: Zieldatei IN.DAT nicht erlaubt: .DAT ist die Endung der Quelldateien!\n"},
        {{"-g3", "IN.DAT", "tmp.$$$"}, "veldris: Zieldatei tmp.$$$ nicht erlaubt: sie ist die Zwischendatei tmp.$$$!\n"},
        {{"-g3", "IN.DAT", "nowhere/OUT.LOG"},
         "veldris: Dateie(n) IN.DAT nicht gefunden und/oder nowhere/OUT.LOG nicht generierbar!\n"
         "veldris: Zieldatei nowhere/OUT.LOG: Verzeichnis nicht gefunden\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        const Outcome o = runWithoutKeys(dir.path(), row.arguments);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, row.said);
        EXPECT_EQ(o.out, "");
        // Matters most for the row with NONE.DAT: a missing source must not leave an empty log
        // behind.
        EXPECT_FALSE(fs::exists(dir / "OUT.LOG"));
    }
}

TEST(BatchRun, AStopSignalEndsABatchRunThatWaitsForItsData) {
    TempDir dir;
    // Opening a FIFO for reading blocks until someone opens it for writing, which holds the
    // program at a known point for as long as the test needs.
    ASSERT_EQ(::mkfifo((dir / "SLOW.DAT").c_str(), 0644), 0);
    const Outcome o = runWithoutKeys(dir.path(), {"-g3", "SLOW.DAT", "OUT.LOG"}, [&](ProgramProcess& run) {
        // The program opens the FIFO and waits for a writer that never comes.
        EXPECT_TRUE(waitUntil([&] { return processInWaitsForPipePartner(dir.path()); }));
        // Sent once the program is seen waiting, so that the signal meets the blocked open and not
        // the start-up. If the wait fails, the signal still goes out and the test need not sit
        // through the full time limit.
        run.signal(SIGTERM);
    });
    // The run must be ended by SIGTERM itself, not by an exit with some status.
    EXPECT_EQ(o.signal, SIGTERM) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(dir / "OUT.LOG"));
}

// At a terminal a batch run shows its summary line and nothing else: no
// screen painted over what the runs before it left there.
TEST(BatchRun, AtATerminalOnlyTheSummaryLineShows) {
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
    PtyScreen pty({VELDRIS_BINARY, "-g", "3", "IN.DAT", "OUT.LOG"}, {.workDir = dir.path().string(), .environment = {}});
    ASSERT_EQ(pty.waitExit(), 0) << pty.text();
    const std::string& out = pty.output();
    EXPECT_EQ(out.rfind("OUT.LOG: ", 0), 0u) << out;
    // Terminal control sequences begin with the escape character, so its absence shows that
    // nothing was painted or positioned.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    // Guards the subtraction below: size() is unsigned, and with fewer than two characters size()
    // - 2 would wrap round to a huge number.
    ASSERT_GE(out.size(), 2u);
    // The first line end found is also the last two characters, which proves exactly one line.
    EXPECT_EQ(out.find("\r\n"), out.size() - 2) << out;
    EXPECT_EQ(readFile(dir / "OUT.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

// The dialogue with its transcript going elsewhere tells a stop on standard
// error as well; a run that goes well leaves standard error empty.
TEST(DialogueRun, WithTheOutputElsewhereStopsAreAlsoToldOnStandardError) {
    // With one name given, the message shows the other as empty, hence the two spaces after "und".
    // With no names the dialogue asks for them: the keys ./ and NONE and OUT become ./NONE.DAT and
    // ./OUT.LOG, the endings being added by the program.
    const struct {
        std::string arguments;
        std::string keys;
        int status;
        std::string err;
    } rows[] = {
        {"IN.DAT OUT.LOG", "\r3\r35\rn0", 0, ""},
        {"NONE.DAT OUT.LOG", "\r3\r35\rn0", 1,
         "veldris: Dateie(n) NONE.DAT nicht gefunden und/oder OUT.LOG nicht generierbar!\n"
         "veldris: Quelldatei NONE.DAT: nicht gefunden\n"},
        {"IN.DAT", "\r3\r35\rn0", 64, "veldris: Dateinamen IN.DAT und  nicht gültig!\n"},
        {"IN.DAT OUT.DAT", "\r3\r35\rn0", 1,
         "veldris: Zieldatei OUT.DAT nicht erlaubt: .DAT ist die Endung der Quelldateien!\n"},
        {"", "\r./\rNONE\rOUT\r3\r35\rn0", 1,
         "veldris: Dateie(n) ./NONE.DAT nicht gefunden und/oder ./OUT.LOG nicht generierbar!\n"
         "veldris: Quelldatei ./NONE.DAT: nicht gefunden\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "IN.DAT");
        writeFile(dir / "keys.in", row.keys);
        // The shell does the redirecting, so input, transcript and errors are plain files. The
        // paths are quoted, but the row's arguments are not: the shell must split them into
        // separate names, or into none for the empty row.
        const std::string command = "cd '" + dir.path().string() + "' && '" + VELDRIS_BINARY + "' " +
                                    row.arguments + " < keys.in > run.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit code, so it has to be unpacked. -1 stands
        // for a shell that did not exit normally and matches no row.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, row.status);
        EXPECT_EQ(readFile(dir / "err.txt"), row.err);
        // The transcript keeps the message as it always had it.
        if (!row.err.empty()) {
            // Cuts the first line out of the expected text: 9 is the length of "veldris: ", and
            // the end is the first \n. The transcript is searched for the bare message without
            // that prefix.
            const std::string first = row.err.substr(9, row.err.find('\n') - 9);
            EXPECT_NE(readFile(dir / "run.txt").find(first), std::string::npos);
        }
    }
}

// On Linux a write to /dev/full fails as if the disk were full. With buffered output such a
// failure may show only at the flush, so the program has to check that too before it picks its
// exit status.
TEST(InfoRequest, AnAnswerThatCannotBeWrittenIsToldOnStandardError) {
    for (const std::string request : {"--help", "--version"}) {
        TempDir dir;
        const std::string command = "cd '" + dir.path().string() + "' && '" + VELDRIS_BINARY + "' " + request +
                                    " > /dev/full 2> err.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 129);
        // Standard error goes to a file of its own and still works, so the message can name the
        // request whose answer was lost.
        EXPECT_EQ(readFile(dir / "err.txt"),
                  "veldris: Schreibfehler: die Antwort auf " + request + " ist nicht vollständig geschrieben!\n");
    }
}

}  // namespace
}  // namespace veldris::testing
