// A program in a pseudo-terminal, read back through a real terminal
// emulator (libvterm): what a person at that terminal would see.
//
//     PtyScreen run({VELDRIS_BINARY}, {.rows = 25, .columns = 80});
//     ASSERT_TRUE(run.waitForText("Bitte <CR> Taste"));
//     run.send("\r");
//     EXPECT_EQ(run.waitExit(), 0);
//     EXPECT_EQ(run.row(1), "...");
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace veldris::testing {

using namespace std::chrono_literals;

// A terminal emulator without a program: feed it bytes, read its screen.
class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int columns);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // One row (1-based) as UTF-8, all columns, an empty cell as a blank.
    std::string row(int row) const;
    // The rows as UTF-8 lines, each ending in "\n", trailing blanks removed.
    std::string text() const;
    // The cursor's cell, 1-based.
    std::pair<int, int> cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    // Lines that went off the top (the terminal scrolled).
    int scrolledLines() const { return scrolled_; }

private:
    VTerm* vt_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    int scrolled_ = 0;
    bool cursorVisible_ = true;

public:  // reached from the emulator's callbacks
    void noteScroll() { ++scrolled_; }
    void noteCursorVisible(bool visible) { cursorVisible_ = visible; }
};

struct PtyOptions {
    int rows = 25;
    int columns = 80;
    std::string workDir;                   // the child's directory; empty: ours
    std::vector<std::string> environment;  // "NAME=value" added to ours; TERM is xterm
};

class PtyScreen {
public:
    // Starts argv[0] (a path) with the arguments in a new pseudo-terminal.
    explicit PtyScreen(const std::vector<std::string>& argv, const PtyOptions& options = {});
    // Kills the program if it still runs.
    ~PtyScreen();
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    // Types bytes at the terminal.
    void send(std::string_view bytes);
    // Reads what the program wrote for up to `timeout`.
    void pump(std::chrono::milliseconds timeout);
    // Reads until the text (UTF-8) is on the screen; false after `timeout`.
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 10s);
    // Reads until the condition holds; false after `timeout`.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);
    // Reads until the program has ended; its exit status, 128 + the signal
    // when a signal ended it, or -1 when it still runs after `timeout`.
    int waitExit(std::chrono::milliseconds timeout = 10s);
    // The signal that ended the program, 0 when it exited (or still runs).
    int endSignal() const { return endSignal_; }

    const EmulatedTerminal& screen() const { return terminal_; }
    std::string row(int row) const { return terminal_.row(row); }
    std::string text() const { return terminal_.text(); }
    std::pair<int, int> cursor() const { return terminal_.cursor(); }
    // Every byte the program wrote.
    const std::string& output() const { return output_; }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !exited_; }
    // The terminal's mode as the program left it (readable after the end).
    termios mode() const;
    // Changes the terminal's size (the program gets SIGWINCH).
    void resize(int rows, int columns);

private:
    bool readOnce(std::chrono::milliseconds timeout);
    bool reap(bool wait);

    EmulatedTerminal terminal_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
    int endSignal_ = 0;
    std::string output_;
};

}  // namespace veldris::testing
