// The transcript of a line input for each kind of reader: what goes out,
// and when, as the operator types, erases and ends the line.
#include <gtest/gtest.h>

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

// Keeps every write as one piece.
class RecordingOutput : public TerminalOutput {
public:
    bool write(std::string_view bytes) noexcept override {
        if (!bytes.empty()) pieces.emplace_back(bytes);
        return true;
    }
    bool size(int&, int&) const override { return false; }
    std::vector<std::string> pieces;
};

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

}  // namespace
}  // namespace veldris
