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
        {{"veldris", "\tx", ""}, {"\tx", ""}, {true, true}},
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
        }
    }
}

}  // namespace
}  // namespace veldris
