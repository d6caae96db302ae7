// The transcript of a line input for each kind of reader: what goes out,
// and when, as the operator types, erases and ends the line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/displays.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"
#include "platform/console/terminal_output.h"
#include "platform/stop.h"

namespace veldris {
namespace {

// Keeps every write as one piece; fails them all once `broken` is set.
class RecordingOutput : public TerminalOutput {
public:
    bool write(std::string_view bytes) noexcept override {
        if (broken) return false;
        if (!bytes.empty()) pieces.emplace_back(bytes);
        return true;
    }
    bool size(int&, int&) const override { return false; }
    std::string all() const {
        std::string out;
        for (const auto& piece : pieces) out += piece;
        return out;
    }
    std::vector<std::string> pieces;
    bool broken = false;
};

constexpr std::size_t block = 64 * 1024;

using Reader = TranscriptDisplay::Reader;

TEST(Transcript, LineInputShowsAsTheReaderNeedsIt) {
    // An empty key is a moment without a key waiting: the operator types
    // slowly, and the console shows what it has before it waits.
    const std::vector<std::string_view> slowTypo = {"O", "", "B", "", "x", "", "\b", "", "9", "", "\r"};
    const std::vector<std::string_view> slowEscape = {"a", "", "b", "", "\x1b", "", "c", "\r"};
    const std::vector<std::string_view> fastUmlautErased = {"x", "\x81", "\b", "\r"};
    struct Row {
        std::string name;
        Reader reader;
        std::vector<std::string_view> keys;
        std::vector<std::string> pieces;
    };
    const std::vector<Row> rows = {
        {"a program reads: the prompt before the wait, the line as entered", Reader::Program, slowTypo,
         {"Quelle? ", "OB9\n"}},
        {"kept for later: all at the end", Reader::Keeper, slowTypo, {"Quelle? OB9\n"}},
        {"a person at a plain terminal: each key, and the erased one rubbed out", Reader::Terminal, slowTypo,
         {"Quelle? O", "B", "x", "\b \b", "9", "\n"}},
        {"Escape rubs out the whole line", Reader::Terminal, slowEscape,
         {"Quelle? a", "b", "\b \b\b \b", "c\n"}},
        {"Escape leaves only what came after it", Reader::Program, slowEscape, {"Quelle? ", "c\n"}},
        {"an umlaut erased before it went out", Reader::Terminal, fastUmlautErased, {"Quelle? x\n"}},
        {"an umlaut erased from a held line", Reader::Keeper, fastUmlautErased, {"Quelle? x\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingOutput output;
        TranscriptDisplay transcript(output, row.reader, nullptr);
        ScreenModel screen;
        ScriptedKeys keys(std::vector<Text>(row.keys.begin(), row.keys.end()));
        Console console(screen, keys, &transcript);
        console.printText("Quelle");
        console.inputText();
        transcript.release();
        EXPECT_EQ(output.pieces, row.pieces);
    }
}

TEST(Transcript, AStopInTheMiddleOfALineKeepsWhatWasTyped) {
    for (const Reader reader : {Reader::Program, Reader::Keeper, Reader::Terminal}) {
        RecordingOutput output;
        TranscriptDisplay transcript(output, reader, nullptr);
        ScreenModel screen;
        ScriptedKeys keys{"a", "b", "\b", "c"};
        Console console(screen, keys, &transcript);
        EXPECT_THROW(console.inputText("Name"), ProgramStop);
        transcript.release();
        std::string all;
        for (const auto& piece : output.pieces) all += piece;
        EXPECT_EQ(all, "Name? ac\n") << static_cast<int>(reader);
    }
}

TEST(Transcript, ContactLinesGoOutInBlocksOfWholeLines) {
    for (const Reader reader : {Reader::Program, Reader::Keeper, Reader::Terminal}) {
        SCOPED_TRACE(static_cast<int>(reader));
        RecordingOutput output;
        TranscriptDisplay transcript(output, reader, nullptr);
        const std::string line = "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325";
        std::string expected;
        for (int i = 0; i < 5000; ++i) {
            transcript.textWritten(line);
            transcript.lineEnded();
            expected += line + "\n";
        }
        const std::size_t sentBefore = output.pieces.size();
        transcript.release();
        EXPECT_EQ(output.all(), expected);
        EXPECT_EQ(sentBefore, expected.size() / (block + line.size()));
        for (std::size_t i = 0; i < sentBefore; ++i) {
            EXPECT_GE(output.pieces[i].size(), block) << "piece " << i;
            EXPECT_LE(output.pieces[i].size(), block + line.size()) << "piece " << i;
            EXPECT_EQ(output.pieces[i].back(), '\n') << "piece " << i;
        }
    }
}

// A text and its line end handed over at once go out as the two one after
// the other do, in the same pieces: lines of glyphs of several UTF-8 bytes,
// lines across a block's end and longer than two blocks, a line after
// typed keys, and lines after a file or pipe broke.
TEST(Transcript, ALineAtOnceGoesOutAsTextAndLineEnd) {
    const std::string contact = "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325";
    const std::string boxes(79, '\xC4');
    const std::string longLine(2 * block + 5, 'x');
    for (const Reader reader : {Reader::Program, Reader::Keeper, Reader::Terminal}) {
        for (const bool breaks : {false, true}) {
            if (breaks && reader == Reader::Terminal) continue;  // a lost terminal stops the run
            SCOPED_TRACE(static_cast<int>(reader) * 2 + breaks);
            RecordingOutput twoOutput, oneOutput;
            TranscriptDisplay two(twoOutput, reader, nullptr), one(oneOutput, reader, nullptr);
            const auto both = [&](const std::function<void(TranscriptDisplay&)>& step) {
                step(two);
                step(one);
            };
            const auto line = [&](const std::string& text) {
                two.textWritten(text);
                two.lineEnded();
                one.lineWritten(text);
            };
            for (int i = 0; i < 2000; ++i) {
                line(i % 7 == 3 ? boxes : contact);
                if (i == 900) line("");
                if (i == 1000) line(longLine);
                if (i == 1200) {
                    both([](TranscriptDisplay& t) { t.textWritten("? "); t.keyEchoed("3"); });
                    line("");
                }
                if (i == 1500 && breaks) twoOutput.broken = oneOutput.broken = true;
            }
            both([](TranscriptDisplay& t) { t.flush(); });
            EXPECT_EQ(oneOutput.pieces, twoOutput.pieces);
            both([](TranscriptDisplay& t) { t.release(); });
            EXPECT_EQ(oneOutput.pieces, twoOutput.pieces);
            EXPECT_GT(oneOutput.pieces.size(), breaks ? 1u : 3u);
        }
    }
}

// Text waiting goes out as it was shown, however much room a text needs
// beside it: glyphs of three UTF-8 bytes, more of them than two blocks.
TEST(Transcript, TextWaitingStaysWhenAWideTextNeedsMoreRoom) {
    const std::string contact = "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325";
    for (const std::size_t glyphs : {std::size_t{10}, block / 2, block, 3 * block}) {
        SCOPED_TRACE(glyphs);
        RecordingOutput output;
        TranscriptDisplay transcript(output, Reader::Keeper, nullptr);
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            transcript.lineWritten(contact);
            expected += contact + "\n";
        }
        transcript.textWritten(std::string(glyphs, '\xC4'));
        transcript.lineWritten("\x81");
        for (std::size_t i = 0; i < glyphs; ++i) expected += "─";
        expected += "ü\n";
        transcript.lineWritten(contact);
        expected += contact + "\n";
        transcript.release();
        EXPECT_EQ(output.all(), expected);
    }
}

TEST(Transcript, ALineLongerThanTwoBlocksGoesOutInPieces) {
    RecordingOutput output;
    TranscriptDisplay transcript(output, Reader::Keeper, nullptr);
    transcript.textWritten("QRX");
    for (int i = 0; i < 300000; ++i) transcript.textWritten(".");
    EXPECT_EQ(output.pieces.size(), 2u);
    for (const auto& piece : output.pieces) EXPECT_EQ(piece.size(), 2 * block);
    transcript.lineEnded();
    transcript.release();
    EXPECT_EQ(output.all(), "QRX" + std::string(300000, '.') + "\n");
}

TEST(Transcript, GlyphsAsUtf8AndAClearEndsALineThatHoldsText) {
    RecordingOutput output;
    TranscriptDisplay transcript(output, Reader::Program, nullptr);
    transcript.textWritten(std::string_view("Gr\x81\xE1" "e\0!", 7));
    transcript.screenCleared();  // the line holds text: it ends
    transcript.screenCleared();  // ... and an empty one gets nothing
    transcript.textWritten("\xC4\xC4 end");
    transcript.release();  // an unfinished last line is ended
    EXPECT_EQ(output.all(), "Grüße !\n── end\n");
}

TEST(Transcript, ALostTerminalStopsTheRunALostFileOrPipeIsDropped) {
    for (const Reader reader : {Reader::Program, Reader::Keeper, Reader::Terminal}) {
        SCOPED_TRACE(static_cast<int>(reader));
        RecordingOutput output;
        TranscriptDisplay transcript(output, reader, nullptr);
        transcript.textWritten(std::string(block, 'x'));
        output.broken = true;
        int status = 0;
        try {
            transcript.lineEnded();  // a full block: it is sent, and the write fails
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        }
        EXPECT_EQ(status, reader == Reader::Terminal ? exitStatus::hangup : 0);
        if (reader == Reader::Terminal) continue;
        output.broken = false;
        transcript.textWritten("after");
        transcript.lineEnded();
        transcript.flush();
        transcript.release();
        EXPECT_EQ(output.pieces, std::vector<std::string>{}) << "nothing goes out once a write failed";
    }
}

}  // namespace
}  // namespace veldris
