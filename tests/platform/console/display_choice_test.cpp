/*
 * Checks chooseDisplays as a pure mapping from what a run is for and what its streams are to how
 * it paints, whether it writes a transcript and for which reader, and where its keys come from.
 * One table covers dialogue and show-only runs, and a separate loop covers batch runs, whose
 * result must not depend on the streams.
 */
#include "platform/console/display_choice.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

using Paint = DisplayChoice::Paint;
using Keys = DisplayChoice::Keys;
using Reader = TranscriptDisplay::Reader;

// Every case of the streams a run can find, and what each host builds.
TEST(DisplayChoice, FollowsWhatTheStreamsAre) {
    struct Row {
        const char* name;
        ConsoleUse use;
        ConsoleStreams streams;
        Paint paint;
        bool transcript;
        Reader reader;
        Keys keys;
    };
    // The flags are positional. Judging by the rows below, the first stands for keys from a
    // terminal and the second for output to one; the third is false for TERM=dumb, the fourth
    // without a /dev/tty.
    const ConsoleStreams terminal{true, true, true, true};
    const ConsoleStreams pipes{false, false, true, true};
    const ConsoleStreams outputElsewhere{true, false, true, true};
    const ConsoleStreams keysPiped{false, true, true, true};
    const ConsoleStreams dumb{true, true, false, true};
    const ConsoleStreams noTty{true, false, true, false};
    // The same streams can give different results by use: outputElsewhere paints on the keys'
    // terminal in a dialogue, but paints nothing and takes its keys as Keys::Enter in a show-only
    // run.
    const Row rows[] = {
        {"a terminal", ConsoleUse::Dialogue, terminal, Paint::Output, false, Reader::Terminal, Keys::Terminal},
        {"pipes", ConsoleUse::Dialogue, pipes, Paint::None, true, Reader::Program, Keys::Pipe},
        {"veldris > lauf.txt", ConsoleUse::Dialogue, outputElsewhere, Paint::KeysTerminal, true, Reader::Keeper,
         Keys::Terminal},
        {"keys piped to a terminal", ConsoleUse::Dialogue, keysPiped, Paint::Output, false, Reader::Terminal, Keys::Pipe},
        {"TERM=dumb", ConsoleUse::Dialogue, dumb, Paint::None, true, Reader::Terminal, Keys::Terminal},
        {"no /dev/tty to paint on", ConsoleUse::Dialogue, noTty, Paint::None, true, Reader::Program, Keys::Terminal},
        {"veldris -h at a terminal", ConsoleUse::ShowOnly, terminal, Paint::Output, false, Reader::Terminal,
         Keys::Terminal},
        {"veldris -h | less", ConsoleUse::ShowOnly, outputElsewhere, Paint::None, true, Reader::Program, Keys::Enter},
        {"veldris -h > hilfe.txt < keys", ConsoleUse::ShowOnly, pipes, Paint::None, true, Reader::Program, Keys::Enter},
    };
    for (const Row& row : rows) {
        const DisplayChoice c = chooseDisplays(row.use, row.streams);
        EXPECT_EQ(c.paint, row.paint) << row.name;
        EXPECT_EQ(c.transcript, row.transcript) << row.name;
        // The reader counts only where a transcript is written; rows without one still have to
        // fill the field, and that value is not compared.
        if (row.transcript) {
            EXPECT_EQ(c.reader, row.reader) << row.name;
        }
        EXPECT_EQ(c.keys, row.keys) << row.name;
        EXPECT_FALSE(c.quiet) << row.name;
    }
}

TEST(DisplayChoice, ABatchRunTouchesNothingWhateverTheStreamsAre) {
    for (const ConsoleStreams streams : {ConsoleStreams{true, true, true, true}, ConsoleStreams{false, false, true, true},
                                         ConsoleStreams{true, false, true, true}}) {
        const DisplayChoice c = chooseDisplays(ConsoleUse::Batch, streams);
        EXPECT_EQ(c.paint, Paint::None);
        EXPECT_FALSE(c.transcript);
        EXPECT_EQ(c.keys, Keys::None);
        EXPECT_TRUE(c.quiet);
    }
}

}  // namespace
}  // namespace veldris
