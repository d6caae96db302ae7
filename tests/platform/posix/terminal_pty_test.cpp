/*
 * Runs a demo program and checks what an operator would see of the console. Most tests start it on
 * a pseudo-terminal through PtyScreen: they wait for a text that shows it is ready, send key bytes
 * or signals, and compare the screen, the cursor and the exit status. The last test gives it files
 * as standard input and output and compares the plain transcript. Waiting for a known text before
 * each next step matters, because the demo runs as a separate process.
 */
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stop.h"
#include "support/pty_screen.h"
#include "support/test_support.h"
#include "text/error.h"

namespace veldris::testing {
namespace {

const std::string demo = VELDRIS_CONSOLE_DEMO;

// The terminal is back in its normal mode: lines edited and echoed.
void expectNormalMode(const PtyScreen& run) {
    // The mode is read from the terminal after the demo has ended, so it shows what the next
    // program would find.
    const termios mode = run.mode();
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
    EXPECT_TRUE(mode.c_iflag & ICRNL);
    EXPECT_TRUE(mode.c_oflag & OPOST);
    const std::string& out = run.output();
    // The last "show cursor" must come after the last "hide cursor". This check has to accompany
    // the comparison, because npos is the largest value and would pass there as a very late
    // position.
    EXPECT_NE(out.rfind("\x1b[?25h"), std::string::npos) << "cursor never shown again";
    EXPECT_GT(out.rfind("\x1b[?25h"), out.rfind("\x1b[?25l")) << "cursor left hidden";
    EXPECT_GT(out.rfind("\x1b[?7h"), out.rfind("\x1b[?7l")) << "line wrap left off";
}

TEST(TerminalPty, KeysArriveAsKeyTexts) {
    PtyScreen run({demo, "keys"});
    ASSERT_TRUE(run.waitForText("ready")) << run.text();
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;
    };
    // The umlaut goes in as two UTF-8 bytes and arrives as one key, 132, its number in code page
    // 437. An arrow or function key is a whole sequence that must arrive as a single X entry.
    const std::vector<Case> cases = {
        {"an umlaut typed in UTF-8", "ä", "K132"},
        {"Enter", "\r", "K13"},
        {"Backspace", "\x7f", "K8"},
        {"the Up arrow", "\x1b[A", "X72"},
        {"F12", "\x1b[24~", "X134"},
        {"a lone Escape, after its timeout", "\x1b", "K27"},
    };
    // Row 1 holds "ready", so the first key appears in row 2.
    int row = 2;
    for (const auto& c : cases) {
        run.send(c.typed);
        // The blank after the text keeps a shorter code from matching a longer one: "K13 " does
        // not fit a row with K132.
        EXPECT_TRUE(run.waitUntil([&] { return run.row(row).rfind(c.shown + " ", 0) == 0; }))
            << c.name << "\n" << run.text();
        ++row;
    }
    // Gives stray output time to arrive. A torn arrow sequence would show as K27 followed by K91,
    // the code of "[", and would fill the row after the last expected key.
    run.pump(std::chrono::milliseconds(100));
    EXPECT_EQ(run.text().find("K27\nK91"), std::string::npos) << "an arrow acted as Escape";
    EXPECT_EQ(run.row(row), std::string(80, ' '));
    run.send("q");
    EXPECT_EQ(run.waitExit(), 0);
    expectNormalMode(run);
    EXPECT_TRUE(run.text().find("ready\nK132\nK13\nK8\nX72\nX134\nK27\nK113\n") != std::string::npos) << run.text();
}

TEST(TerminalPty, StopsRestoreTheTerminal) {
    struct Case {
        const char* name;
        std::function<void(PtyScreen&)> stop;
        int status;
    };
    const std::vector<Case> cases = {
        {"Ctrl+C", [](PtyScreen& r) { r.send("\x03"); }, exitStatus::operatorBreak},
        {"SIGTERM", [](PtyScreen& r) { kill(r.pid(), SIGTERM); }, exitStatus::terminated},
        {"SIGHUP", [](PtyScreen& r) { kill(r.pid(), SIGHUP); }, exitStatus::hangup},
        {"SIGINT from outside", [](PtyScreen& r) { kill(r.pid(), SIGINT); }, exitStatus::operatorBreak},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyScreen run({demo, "keys"});
        ASSERT_TRUE(run.waitForText("ready"));
        // The answer K97 proves that the demo is reading keys in its own terminal mode before the
        // stop hits it.
        run.send("a");
        ASSERT_TRUE(run.waitForText("K97"));
        c.stop(run);
        EXPECT_EQ(run.waitExit(), c.status);
        expectNormalMode(run);
        EXPECT_EQ(run.row(1).substr(0, 5), "ready");  // the last screen stays
        // "ready" and K97 take rows 1 and 2, which leaves the cursor at the start of row 3.
        EXPECT_EQ(run.cursor(), std::make_pair(3, 1));  // below it
    }
}

TEST(TerminalPty, BottomRightCellDoesNotScroll) {
    PtyScreen run({demo, "corner"});
    // The X is in column 80 of row 25. Writing there can make a terminal wrap and scroll, which
    // would push TOP out of row 1.
    ASSERT_TRUE(run.waitUntil([&] { return run.row(25) == std::string(79, ' ') + "X"; })) << run.text();
    run.pump(std::chrono::milliseconds(100));
    EXPECT_EQ(run.row(1), "TOP" + std::string(77, ' '));
    EXPECT_EQ(run.screen().scrolledLines(), 0);
    run.send(" ");
    EXPECT_EQ(run.waitExit(), 0);
    // At the end the prompt goes below the last row: one line up.
    EXPECT_EQ(run.row(24), std::string(79, ' ') + "X");
    EXPECT_EQ(run.cursor(), std::make_pair(25, 1));
}

TEST(TerminalPty, ScreenMatchesTheModelCellForCell) {
    TempDir dir;
    const auto dumpFile = dir / "model.txt";
    PtyScreen run({demo, "window", dumpFile.string()});
    ASSERT_TRUE(run.waitForText("wait"));
    run.pump(std::chrono::milliseconds(100));
    // The screen is copied before the key is sent, since the demo's exit changes it. The model
    // file is read only after the exit, when it is complete.
    const std::string shown = run.text();
    run.send(" ");
    ASSERT_EQ(run.waitExit(), 0);
    EXPECT_EQ(shown, readFile(dumpFile));
    // Two known texts make sure that the equal screens are not merely both empty.
    EXPECT_NE(shown.find("line 30 ──█•"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Logbuch tüst"), std::string::npos) << shown;
}

TEST(TerminalPty, LineInputEditsOnTheScreen) {
    PtyScreen run({demo, "input"});
    ASSERT_TRUE(run.waitForText("Name?"));
    // Two Backspaces and the left arrow go back over the three x, so that "ß" follows directly on
    // "ü".
    run.send("  Grüxxx\x7f\x7f\x1b[Dße, x");
    ASSERT_TRUE(run.waitForText("Name?   Grüße, x"));
    // The prompt and its blank take 6 columns and the typed text 10, so the cursor stands in
    // column 17.
    EXPECT_EQ(run.cursor(), std::make_pair(1, 17));
    run.send("\r");
    // The value loses its leading blanks and ends at the comma.
    ASSERT_TRUE(run.waitForText("[Grüße]"));
    EXPECT_EQ(run.waitExit(), 0);
}

TEST(TerminalPty, CtrlZAndResizeRepaintAndGoOn) {
    PtyScreen run({demo, "keys"});
    ASSERT_TRUE(run.waitForText("ready"));
    run.send("\x1a");  // in this session nothing may stop us: we are repainted at once
    run.resize(30, 100);
    run.send("a");
    // The answer to "a" shows that the demo still reads keys after Ctrl+Z and the change of size.
    ASSERT_TRUE(run.waitForText("K97")) << run.text();
    EXPECT_EQ(run.row(1).substr(0, 6), "ready ");
    run.send("q");
    EXPECT_EQ(run.waitExit(), 0);
    expectNormalMode(run);
}

// Runs the demo with pipes on both sides; its transcript and exit status.
std::pair<std::string, int> runPiped(const std::vector<std::string>& args, const std::string& input) {
    TempDir dir;
    writeFile(dir / "in", input);
    std::string command = demo;
    // The shell splits the command line, so each argument is put in single quotes and must not
    // contain one itself.
    for (const auto& a : args) command += " '" + a + "'";
    command += " < '" + (dir / "in").string() + "' > '" + (dir / "out").string() + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, from which the exit code has to be taken. Both values are
    // built before the temporary directory is removed.
    return {readFile(dir / "out"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(PipedConsole, TranscriptAndExitStatus) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string transcript;
        int status;
    };
    // In the first row both \b and \x7f erase, so "abc" shrinks to "a" and "xy" follows; the value
    // again stops at the comma. In the second, "rest" stays unread, as one Enter ends the line. In
    // the last, Escape before "x" or "q" is no known sequence and gives K27 and then the letter's
    // own key.
    const std::vector<Case> cases = {
        {"a line with erased bytes", {"input"}, "  abc\b\x7fxy,z\n", "Name?   axy,z\n[axy]\n", 0},
        {"CR LF is one Enter; UTF-8 in and out", {"input"}, "Grüße\r\nrest", "Name? Grüße\n[Grüße]\n", 0},
        {"code page bytes pass as they are", {"input"}, "Gr\x81\xE1" "e\n", "Name? Grüße\n[Grüße]\n", 0},
        {"input that ends while a key is awaited", {"input"}, "abc", "Name? abc\n", exitStatus::operatorBreak},
        {"Ctrl+C in the input", {"keys"}, "a\x03", "ready\nK97\n", exitStatus::operatorBreak},
        {"keys and sequences", {"keys"}, "\x1b[A\x1b" "x\x1bq", "ready\nX72\nK27\nK120\nK27\nK113\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [transcript, status] = runPiped(c.args, c.input);
        EXPECT_EQ(transcript, c.transcript);
        EXPECT_EQ(status, c.status);
    }
}

}  // namespace
}  // namespace veldris::testing
