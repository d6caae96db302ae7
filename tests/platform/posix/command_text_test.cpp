#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldris {
namespace {

TEST(CommandText, EachArgumentIsOneNameInCodePage437) {
    struct Case {
        std::vector<const char*> argv;
        std::vector<Text> texts;
        std::vector<bool> inCodePage;
    };
    const std::vector<Case> cases = {
        {{"veldris"}, {}, {}},
        {{"veldris", "-h"}, {"-h"}, {true}},
        {{"veldris", "OB960204.DAT", "04029603.LOG"}, {"OB960204.DAT", "04029603.LOG"}, {true, true}},
        // Blanks belong to the name the shell passed.
        {{"veldris", "mein Log.DAT", " aus.LOG  "}, {"mein Log.DAT", " aus.LOG  "}, {true, true}},
        {{"veldris", "x", ""}, {"x", ""}, {true, true}},
        {{"veldris", "Grüße.DAT"}, {"Gr\x81\xE1" "e.DAT"}, {true}},
        // A character that code page 437 lacks, or a byte that is no UTF-8,
        // is marked, never left out: "log€.LOG" must not become "log.LOG".
        {{"veldris", "log€.LOG", "a\xFF" "b"}, {"log?.LOG", "a?b"}, {false, false}},
        {{"veldris", "ok.DAT", "\xC3"}, {"ok.DAT", "?"}, {true, false}},
    };
    for (const auto& c : cases) {
        const std::vector<CommandArgument> arguments =
            readCommandArguments(static_cast<int>(c.argv.size()), c.argv.data());
        ASSERT_EQ(arguments.size(), c.texts.size()) << c.argv.back();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(arguments[i].text, c.texts[i]) << c.argv[i + 1];
            EXPECT_EQ(arguments[i].inCodePage, c.inCodePage[i]) << c.argv[i + 1];
            EXPECT_FALSE(arguments[i].hasControl) << c.argv[i + 1];
        }
    }
}

// Code page 437 shows a glyph at the bytes of the control characters: a
// name holding one would be written with the glyph in its place ("a\nb.LOG"
// as "a◙b.LOG"). A control character is marked; the glyph typed as such is
// a character of the name like any other.
TEST(CommandText, AControlCharacterIsMarkedAndItsGlyphIsNot) {
    struct Case {
        const char* argument;
        Text text;
        bool hasControl;
    };
    const Case cases[] = {
        {"a\nb.LOG", "a?b.LOG", true},
        {"\tx", "?x", true},
        {"x\r", "x?", true},
        {"\x1B[31mrot.LOG", "?[31mrot.LOG", true},
        {"del\x7F.LOG", "del?.LOG", true},
        {"\x01", "?", true},
        {"a◙b.LOG", "a\x0A" "b.LOG", false},
        {"haus⌂.LOG", "haus\x7F.LOG", false},
        {"a b~.LOG", "a b~.LOG", false},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"veldris", c.argument};
        const std::vector<CommandArgument> arguments = readCommandArguments(2, argv);
        ASSERT_EQ(arguments.size(), 1u);
        EXPECT_EQ(arguments[0].text, c.text) << c.argument;
        EXPECT_EQ(arguments[0].hasControl, c.hasControl) << c.argument;
        EXPECT_TRUE(arguments[0].inCodePage) << c.argument;
    }
}

}  // namespace
}  // namespace veldris
