#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/strings.h"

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

TEST(CommandText, LongerThanATextRaises15) {
    // The names joined by blanks make one text, as a command line did.
    const std::string longest(maxTextLength, 'a');
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int error;
    };
    const std::vector<Case> cases = {
        {"one argument of the longest text", {longest}, 0},
        {"one byte more", {longest + "a"}, err::textTooLong},
        {"the joining blank is the byte too many", {longest.substr(1), "a"}, err::textTooLong},
        {"two names that fit with their blank", {longest.substr(2), "a"}, 0},
        {"blanks inside an argument count", {"   " + longest}, err::textTooLong},
        {"a character outside code page 437 is one byte", {longest.substr(1) + "\u20AC"}, 0},
        {"two umlauts are two bytes, not four", {longest.substr(2) + "\u00E4\u00F6"}, 0},
        {"many short arguments", std::vector<std::string>(9000, "1234"), err::textTooLong},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"veldris"};
        for (const auto& a : c.arguments) argv.push_back(a.c_str());
        EXPECT_EQ(testing::errorOf([&] { readCommandArguments(static_cast<int>(argv.size()), argv.data()); }), c.error)
            << c.name;
    }
}

}  // namespace
}  // namespace veldris
