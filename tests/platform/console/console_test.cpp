#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/console/display.h"
#include "platform/console/key_source.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "platform/stop.h"
#include "text/error.h"

namespace veldris {
namespace {

const Text enter = keys::character(keys::enter);
const Text escape = keys::character(keys::escape);
const Text backspace = keys::character(keys::backspace);
const Text left = keys::extended(keys::scan::left);

// Keys typed one after the other; texts of several bytes are typed byte by
// byte unless they are a key text of their own (an extended key).
std::vector<Text> typed(std::initializer_list<std::string_view> parts) {
    std::vector<Text> keys;
    for (const auto part : parts) {
        if (keys::isExtended(part)) keys.emplace_back(part);
        else
            for (const char c : part) keys.emplace_back(1, c);
    }
    return keys;
}

struct AnswerCase {
    const char* name;
    std::vector<Text> keys;
    Text answer;
    std::string row;  // the input's screen row afterwards
};

TEST(ConsoleInput, AnswersAndEditing) {
    const std::vector<AnswerCase> cases = {
        {"only Enter", typed({"\r"}), "", "?"},
        {"leading blanks skipped", typed({"  OB960204\r"}), "OB960204", "?   OB960204"},
        {"tabs and line feeds in front skipped", typed({"\t\n x\r"}), "x", "? ○◙ x"},
        {"cut at the first comma", typed({"OB96,x\r"}), "OB96", "? OB96,x"},
        {"the comma ends the answer, blanks after it too", typed({"abc, def\r"}), "abc", "? abc, def"},
        {"trailing blanks kept", typed({"ab  \r"}), "ab  ", "? ab"},
        {"a quoted answer keeps its commas", typed({"\"A,B\"x\r"}), "A,B", "? \"A,B\"x"},
        {"a quote without its end runs to the line end", typed({" \"A,B \r"}), "A,B ", "?  \"A,B"},
        {"a line starting with a comma is empty", typed({",abc\r"}), "", "? ,abc"},
        {"Backspace removes the last byte", typed({"abc", backspace, "d\r"}), "abd", "? abd"},
        {"Left removes the last byte", typed({"abc", left, left, "X\r"}), "aX", "? aX"},
        {"Backspace on an empty line erases nothing", typed({"\b\bab\r"}), "ab", "? ab"},
        {"Escape erases the whole line and editing goes on", typed({"abc", escape, "xy\r"}), "xy", "? xy"},
        {"other keys without a character are ignored",
         typed({"a", keys::extended(keys::scan::f1), keys::extended(keys::scan::up), "b\r"}), "ab", "? ab"},
        {"control bytes are typed as glyphs", typed({"a\x07" "b\r"}), "a\x07" "b", "? a•b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel screen;
        ScriptedKeys keys(c.keys);
        Console console(screen, keys);
        EXPECT_EQ(console.inputText(), c.answer);
        EXPECT_EQ(screen.dump(1, 1), c.row + "\n");
        EXPECT_EQ(screen.cursorRow(), 2);
        EXPECT_EQ(screen.cursorColumn(), 1);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST(ConsoleInput, PromptAndMarkAreWrittenWithoutTheFitCheck) {
    ScreenModel screen;
    ScriptedKeys keys(typed({"x\r", "\r", "\r"}));
    Console console(screen, keys);
    console.printText("Pfad angeben z.B.: /home/op");
    EXPECT_EQ(console.inputText("\\ "), "x");
    EXPECT_EQ(console.inputText(""), "");
    screen.setCursor(5, 76);
    EXPECT_EQ(console.inputText("abcdefgh"), "");  // wraps where it stands
    EXPECT_EQ(screen.dump(1, 6), "Pfad angeben z.B.: /home/op\\ ? x\n?\n\n\n" +
                                     std::string(75, ' ') + "abcde\nfgh?\n");
}

TEST(ConsoleInput, FullLineTakesOnlyEditingKeysAndEnter) {
    ScreenModel screen;
    const std::string full(255, 'x');
    ScriptedKeys keys(typed({full, "yyy", backspace, "z", left, escape, "ok", "\r"}));
    Console console(screen, keys);
    EXPECT_EQ(console.inputText(), "ok");

    ScreenModel screen2;
    ScriptedKeys keys2(typed({full, "yyy", backspace, "z\r"}));
    Console console2(screen2, keys2);
    EXPECT_EQ(console2.inputText(), std::string(254, 'x') + "z");
    // "? " and 255 bytes: rows 1 to 3 full, row 4 holds the last 17 bytes.
    EXPECT_EQ(screen2.dump(4, 5), std::string(16, 'x') + "z\n\n");
}

TEST(ConsoleInput, ErasingCrossesTheWindowsLeftEdge) {
    ScreenModel screen;
    screen.setTextWindow(1, 10, 10, 24);
    ScriptedKeys keys(typed({"abc", backspace, backspace, backspace, "Z\r"}));
    Console console(screen, keys);
    EXPECT_EQ(console.inputText("1234567"), "Z");
    EXPECT_EQ(screen.dump(10, 12), "1234567? Z\n\n\n");
}

TEST(ConsoleInput, ErasingAfterTheWindowScrolledAndAtItsTopLeftCell) {
    ScreenModel screen;
    screen.setTextWindow(1, 1, 5, 2);
    // "? abc" fills row 1, "defgh" row 2 with "h" in the bottom-right cell
    // (its move pending), then "i" scrolls. Erasing goes back over "i" to
    // the top-left cell; from there the bytes "a" to "c" leave the line
    // without anything left on the screen to erase.
    std::vector<Text> keys = typed({"abcdefghi"});
    for (int i = 0; i < 9; ++i) keys.push_back(backspace);
    for (const auto& k : typed({"Z\r"})) keys.push_back(k);
    ScriptedKeys source(keys);
    Console console(screen, source);
    EXPECT_EQ(console.inputText(), "Z");
    EXPECT_EQ(screen.dump(1, 2), "Z\n\n");
}

TEST(ConsoleInput, BackspaceAfterTheBottomRightCellErasesThatCell) {
    ScreenModel screen;
    screen.setTextWindow(1, 1, 5, 2);
    ScriptedKeys keys(typed({"abcdefgh", backspace, "X"}));
    Console console(screen, keys);
    EXPECT_THROW(console.inputText(), ProgramStop);  // stopped before Enter, to see the screen
    EXPECT_EQ(screen.dump(1, 2), "? abc\ndefgX\n");
    EXPECT_TRUE(screen.movePending());
}

// Records the cursor's visibility each time a key is taken.
class WatchingKeys : public ScriptedKeys {
public:
    WatchingKeys(const ScreenModel& screen, std::vector<Text> keys)
        : ScriptedKeys(std::move(keys)), screen_(screen) {}
    Text nextKey() override {
        seen.push_back(screen_.cursorVisible());
        return ScriptedKeys::nextKey();
    }
    std::optional<Text> pollKey() override {
        seen.push_back(screen_.cursorVisible());
        return ScriptedKeys::pollKey();
    }
    std::vector<bool> seen;

private:
    const ScreenModel& screen_;
};

TEST(ConsoleInput, CursorIsShownWhileEditingAndThenAsBefore) {
    ScreenModel screen;
    WatchingKeys keys(screen, typed({"a\r", "x"}));
    Console console(screen, keys);
    ASSERT_FALSE(screen.cursorVisible());
    console.inputText();
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_EQ(keys.seen, (std::vector<bool>{true, true}));
    console.waitKey();
    EXPECT_EQ(keys.seen.back(), false);

    console.showCursor();
    ScriptedKeys more(typed({"\r"}));
    Console shown(screen, more);
    shown.inputText();
    EXPECT_TRUE(screen.cursorVisible());
}

TEST(ConsoleInput, RunningOutOfKeysStopsWithOperatorBreak) {
    ScreenModel screen;
    ScriptedKeys keys(typed({"abc"}));
    Console console(screen, keys);
    try {
        console.inputText();
        ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.exitStatus, exitStatus::operatorBreak);
    }
    EXPECT_TRUE(screen.cursorVisible() == false);
}

TEST(ConsoleKeys, WaitKeyPassesTheMomentsWithoutAKey) {
    ScreenModel screen;
    ScriptedKeys keys{"", "\r", "", "", keys::extended(keys::scan::up), "\x1b"};
    Console console(screen, keys);
    EXPECT_EQ(console.waitKey(), "\r");
    EXPECT_EQ(console.waitKey(), std::string("\0\x48", 2));
    EXPECT_EQ(console.waitKey(), "\x1b");
    EXPECT_THROW(console.waitKey(), ProgramStop);
    EXPECT_EQ(screen.dump(1, 1), "\n");  // keys are not shown
}

TEST(ConsoleOutput, NumbersFollowTheOutputRule) {
    ScreenModel screen;
    ScriptedKeys keys;
    Console console(screen, keys);
    console.printNumber(5);
    console.printNumber(-3.5f);
    screen.setCursor(2, 78);
    console.printNumber(12);  // " 12 " does not fit in columns 78 to 80
    EXPECT_EQ(screen.dump(1, 3), " 5 -3.5\n\n 12\n");
}

// Records what the console tells its display, for the transcript's sake.
class RecordingDisplay : public Display {
public:
    void textWritten(std::string_view bytes) override { events += "[" + std::string(bytes) + "]"; }
    void lineEnded() override { events += "/"; }
    void screenCleared() override { events += "C"; }
    void keyEchoed(std::string_view bytes) override { events += "(" + std::string(bytes) + ")"; }
    void byteErased() override { events += "<"; }
    void update() override { ++updates; }
    void flush() override { events += "F"; }
    std::string events;
    int updates = 0;
};

TEST(ConsoleOutput, DisplayHearsOfEveryChangeInOrder) {
    ScreenModel screen;
    ScriptedKeys keys{"a", "b", "\b", "", "\r"};
    RecordingDisplay display;
    Console console(screen, keys, &display);
    console.clearScreen();
    screen.setCursor(1, 78);
    console.printText("long");  // does not fit: line end first
    console.newLine();
    EXPECT_EQ(console.inputText("Q"), "a");
    EXPECT_EQ(display.events, "C/[long]/[Q][? ](a)(b)<F/");
    EXPECT_GT(display.updates, 8);
}


// What a transcript makes of the display's events: the text written and the
// line ends, however the text was cut into writes.
std::string shownText(const std::string& events) {
    std::string text;
    bool inText = false;
    for (const char c : events) {
        if (c == '[' || c == ']') inText = c == '[';
        else if (inText || c == '/') text += c;
    }
    return text;
}

struct DotsCase {
    const char* name;
    int left, top, right, bottom;  // the text window
    int row, column;               // the cursor before the first dot, in the window
    int dots;
};

// The progress dots, shown in runs, leave the screen, the cursor and the
// transcript as a print of each dot would: wrapping at the window's edge,
// scrolling at its bottom, and shown before whatever comes next.
TEST(ConsoleOutput, DotsShowAsOnePrintEach) {
    const int run = static_cast<int>(Console::dotRun);
    const std::vector<DotsCase> cases = {
        {"one dot", 1, 1, 80, 25, 1, 1, 1},
        {"up to the right edge", 1, 1, 80, 25, 3, 78, 3},
        {"over the right edge", 1, 1, 80, 25, 3, 78, 4},
        {"a full run and one", 1, 1, 80, 25, 1, 4, run + 1},
        {"scrolling in a small window", 5, 20, 14, 22, 1, 1, 3 * run + 7},
        {"ending in the bottom right cell", 5, 20, 14, 22, 3, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel eachScreen, runScreen;
        ScriptedKeys eachKeys, runKeys;
        RecordingDisplay eachDisplay, runDisplay;
        Console each(eachScreen, eachKeys, &eachDisplay), inRuns(runScreen, runKeys, &runDisplay);
        for (Console* console : {&each, &inRuns}) {
            console->printText("QRX");
            console->setTextWindow(c.left, c.top, c.right, c.bottom);
            console->screen().setCursor(c.row, c.column);
        }
        for (int i = 0; i < c.dots; ++i) {
            each.printText(".");
            inRuns.printDot();
        }
        // What reads the screen sees the dots owed.
        EXPECT_EQ(inRuns.screen().dump(1, runScreen.rows()), eachScreen.dump(1, eachScreen.rows()));
        EXPECT_EQ(runScreen.cursorRow(), eachScreen.cursorRow());
        EXPECT_EQ(runScreen.cursorColumn(), eachScreen.cursorColumn());
        EXPECT_EQ(runScreen.movePending(), eachScreen.movePending());
        each.newLine();
        inRuns.newLine();
        EXPECT_EQ(runScreen.dump(1, runScreen.rows()), eachScreen.dump(1, eachScreen.rows()));
        EXPECT_EQ(shownText(runDisplay.events), shownText(eachDisplay.events));
        // Signals are acted on at least once a run.
        EXPECT_GE(runDisplay.updates, c.dots / run);
    }
}

// Dots handed over many at a time show, and act on signals, exactly as
// the same dots one by one: runs that end inside, at and across a run.
TEST(ConsoleOutput, DotsInBulkShowAsTheSameDotsOneByOne) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, Console::dotRun - 1, Console::dotRun,
                                    Console::dotRun + 1, 3 * Console::dotRun + 5}) {
        SCOPED_TRACE(chunk);
        ScreenModel oneScreen, bulkScreen;
        ScriptedKeys oneKeys, bulkKeys;
        RecordingDisplay oneDisplay, bulkDisplay;
        Console one(oneScreen, oneKeys, &oneDisplay), bulk(bulkScreen, bulkKeys, &bulkDisplay);
        for (int round = 0; round < 5; ++round) {
            for (std::size_t k = 0; k < chunk; ++k) one.printDot();
            bulk.printDots(chunk);
            EXPECT_EQ(bulkDisplay.events, oneDisplay.events);
            EXPECT_EQ(bulkDisplay.updates, oneDisplay.updates);
        }
        bulk.printDots(0);
        one.newLine();
        bulk.newLine();
        EXPECT_EQ(bulkScreen.dump(1, bulkScreen.rows()), oneScreen.dump(1, oneScreen.rows()));
        EXPECT_EQ(bulkDisplay.events, oneDisplay.events);
    }
}

TEST(ConsoleOutput, DotsOwedShowBeforeAFlushAndAtASettle) {
    ScreenModel screen;
    ScriptedKeys keys;
    RecordingDisplay display;
    Console console(screen, keys, &display);
    console.printDot();
    console.printDot();
    console.flush();  // as before a read that waits on a pipe
    EXPECT_EQ(display.events, "[..]F");
    console.printDot();
    const int updates = display.updates;
    console.settleDots();
    EXPECT_EQ(display.events, "[..]F[.]");
    EXPECT_EQ(display.updates, updates);  // a run that ends acts on no more signals
    EXPECT_EQ(screen.dump(1, 1), "...\n");
    console.settleDots();
    EXPECT_EQ(display.events, "[..]F[.]");
}

// A display whose update only acts on signals, as a transcript's does:
// the console calls it only while the count of noted signals is not 0, and
// a stop noted stops the run there.
class SignalDisplay : public RecordingDisplay {
public:
    void update() override {
        RecordingDisplay::update();
        if (stopNoted) throw ProgramStop{130};
    }
    const std::atomic<unsigned>* updateWaitsFor() const override { return &noted; }
    std::atomic<unsigned> noted{0};
    bool stopNoted = false;
};

TEST(ConsoleOutput, AnUpdateThatOnlyActsOnSignalsWaitsForOne) {
    ScreenModel screen;
    ScriptedKeys keys;
    SignalDisplay display;
    Console console(screen, keys, &display);
    console.printText("QQ4RTV");
    console.newLine();
    console.printLine("QQ2KLM");
    EXPECT_EQ(display.updates, 0);
    display.noted = 1;  // a resize, say
    console.printText("QQ8PWS");
    console.newLine();
    console.printLine("QQ9XPR");
    EXPECT_EQ(display.updates, 4);
    EXPECT_EQ(display.events, "[QQ4RTV]/[QQ2KLM]/[QQ8PWS]/[QQ9XPR]/");
    EXPECT_EQ(screen.dump(1, 5), "QQ4RTV\nQQ2KLM\nQQ8PWS\nQQ9XPR\n\n");
}

// A stop noted while a line goes to the display (as a signal may come at
// any time) is acted on right after the line and its line end.
TEST(ConsoleOutput, AStopNotedDuringALineIsActedOnAfterIt) {
    class NotingDisplay : public SignalDisplay {
    public:
        void textWritten(std::string_view bytes) override {
            SignalDisplay::textWritten(bytes);
            noted = 1;
            stopNoted = true;
        }
    };
    ScreenModel screen;
    ScriptedKeys keys;
    NotingDisplay display;
    Console console(screen, keys, &display);
    console.setTextWindow(1, 10, 79, 24);
    console.screen().setCursor(15, 1);
    EXPECT_THROW(console.printLine("QQ2KLM"), ProgramStop);
    EXPECT_EQ(display.events, "[QQ2KLM]/");
    EXPECT_EQ(display.updates, 1);
    EXPECT_EQ(screen.dump(23, 24), "QQ2KLM\n\n");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// A line printed at once leaves the screen, the cursor and the display's
// events as a print and a line end do, wrapping and scrolling alike, and a
// stop noted before it is acted on where the print would act on it: after
// the text, before the line end. The screen is read through the console,
// which hands the model the lines it owes first.
TEST(ConsoleOutput, PrintLineIsAPrintAndALineEnd) {
    const struct {
        const char* name;
        int column;  // the cursor's column in the bottom row of the window
        std::string text;
        std::string before = "";  // printed before the line
        bool dots = false;        // progress dots owed before the line
    } cases[] = {
        {"a contact line", 1, std::string(72, 'x') + "325"},
        {"not fitting after the cursor", 40, std::string(50, 'y')},
        {"wider than the window", 1, std::string(100, 'z')},
        {"up to the bottom right cell", 6, std::string(74, 'w')},
        {"empty", 7, ""},
        {"after a move left pending", 70, "QQ2KLM", std::string(10, 'p')},
        {"after dots owed", 1, "QQ2KLM", "", true},
    };
    for (const auto& c : cases) {
        for (const bool signalNoted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (signalNoted ? ", a stop noted" : ""));
            ScreenModel twoScreen, oneScreen;
            ScriptedKeys twoKeys, oneKeys;
            SignalDisplay twoDisplay, oneDisplay;
            Console two(twoScreen, twoKeys, &twoDisplay), one(oneScreen, oneKeys, &oneDisplay);
            for (Console* console : {&two, &one}) {
                console->printText("QRX");
                console->setTextWindow(1, 10, 79, 24);
                console->screen().setCursor(15, c.column);
                console->printText(c.before);
                if (c.dots) console->printDot();
            }
            for (SignalDisplay* display : {&twoDisplay, &oneDisplay}) {
                display->noted = signalNoted ? 1 : 0;
                display->stopNoted = signalNoted;
            }
            bool twoStopped = false, oneStopped = false;
            try {
                two.printText(c.text);
                two.newLine();
            } catch (const ProgramStop&) {
                twoStopped = true;
            }
            try {
                one.printLine(c.text);
            } catch (const ProgramStop&) {
                oneStopped = true;
            }
            EXPECT_EQ(oneStopped, signalNoted);
            EXPECT_EQ(twoStopped, oneStopped);
            EXPECT_EQ(one.screen().dump(), twoScreen.dump());
            EXPECT_EQ(oneScreen.cursorRow(), twoScreen.cursorRow());
            EXPECT_EQ(oneScreen.cursorColumn(), twoScreen.cursorColumn());
            EXPECT_EQ(oneScreen.movePending(), twoScreen.movePending());
            EXPECT_EQ(oneDisplay.events, twoDisplay.events);
            EXPECT_EQ(oneDisplay.updates, twoDisplay.updates);
        }
    }
}

// Lines printed at once one below the other are owed to the model while
// the display only acts on signals: between any other operations, in
// windows the owed lines fit and those they do not, with signals noted
// now and then, the screen read through the console, the display's events
// and its updates are those of prints and line ends. The screen is read
// only now and then, so that many lines are owed before it is.
TEST(ConsoleOutput, LinesOwedToTheModelShowAsPrintsAndLineEnds) {
    const TextWindow windows[] = {
        {1, 10, 79, 24}, {1, 1, 80, 25}, {5, 20, 14, 22}, {3, 7, 40, 7}, {1, 1, 81, 30}, {2, 2, 90, 27},
    };
    std::mt19937 random(1996);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 40; ++round) {
        ScreenModel printedScreen(30, 90), owingScreen(30, 90);
        ScriptedKeys printedKeys, owingKeys;
        SignalDisplay printedDisplay, owingDisplay;
        Console printed(printedScreen, printedKeys, &printedDisplay), owing(owingScreen, owingKeys, &owingDisplay);
        const auto both = [&](const std::function<void(Console&)>& step) {
            step(printed);
            step(owing);
        };
        const auto compareScreens = [&] {
            EXPECT_EQ(owing.screen().dump(), printed.screen().dump());
            EXPECT_EQ(owingScreen.cursorRow(), printedScreen.cursorRow());
            EXPECT_EQ(owingScreen.cursorColumn(), printedScreen.cursorColumn());
            EXPECT_EQ(owingScreen.movePending(), printedScreen.movePending());
        };
        TextWindow window = windows[below(std::size(windows))];
        both([&](Console& c) { c.setTextWindow(window.left, window.top, window.right, window.bottom); });
        for (int op = 0; op < 400; ++op) {
            SCOPED_TRACE("round " + std::to_string(round) + ", operation " + std::to_string(op));
            const int width = window.width();
            const int length = below(4) == 0 ? below(width + 3) : std::max(0, width - 1 - below(12));
            std::string text(static_cast<std::size_t>(length), 'a');
            for (char& c : text) c = "QRX \xC4\xDB"[below(6)];
            switch (below(40)) {
                case 0: both([&](Console& c) { c.printText(text.substr(0, 5)); }); break;
                case 1: both([&](Console& c) { c.newLine(); }); break;
                case 2: {
                    const auto dots = static_cast<std::size_t>(below(2) == 0 ? 1 : 600);
                    both([&](Console& c) { c.printDots(dots); });
                    break;
                }
                case 3: both([&](Console& c) { c.flush(); }); break;
                case 4: {
                    const int row = below(3) == 0 ? 1 + below(window.height()) : window.height();
                    both([&](Console& c) { c.setCursor(row, 1); });
                    break;
                }
                case 5: both([&](Console& c) { c.clearScreen(); }); break;
                case 6:
                    window = windows[below(std::size(windows))];
                    both([&](Console& c) { c.setTextWindow(window.left, window.top, window.right, window.bottom); });
                    break;
                case 7: {
                    const unsigned noted = printedDisplay.noted == 0 ? 1 : 0;  // a resize, say
                    printedDisplay.noted = noted;
                    owingDisplay.noted = noted;
                    break;
                }
                case 8: compareScreens(); break;
                default:
                    printed.printText(text);
                    printed.newLine();
                    owing.printLine(text);
            }
            EXPECT_EQ(owingDisplay.events, printedDisplay.events);
            EXPECT_EQ(owingDisplay.updates, printedDisplay.updates);
            if (::testing::Test::HasFailure()) return;
        }
        compareScreens();
        if (::testing::Test::HasFailure()) return;
    }
}

// A stop noted while dots are owed ends the run within one run of dots.
TEST(ConsoleOutput, StopIsActedOnWithinARunOfDots) {
    class StoppingDisplay : public Display {
    public:
        void update() override {
            if (stopNoted) throw ProgramStop{130};
        }
        bool stopNoted = false;
    };
    ScreenModel screen;
    ScriptedKeys keys;
    StoppingDisplay display;
    Console console(screen, keys, &display);
    console.printDot();
    display.stopNoted = true;
    std::size_t dots = 1;
    try {
        for (; dots <= 2 * Console::dotRun; ++dots) console.printDot();
    } catch (const ProgramStop&) {
    }
    EXPECT_LE(dots, Console::dotRun);
}

}  // namespace
}  // namespace veldris
