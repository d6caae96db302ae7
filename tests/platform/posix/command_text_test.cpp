#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldris {
namespace {

TEST(CommandText, ArgumentsJoinedAndConverted) {
    struct Case {
        std::vector<const char*> argv;
        Text text;
    };
    const std::vector<Case> cases = {
        {{"veldris"}, ""},
        {{"veldris", "-h"}, "-h"},
        {{"veldris", "OB960204.DAT", "04029603.LOG"}, "OB960204.DAT 04029603.LOG"},
        {{"veldris", "  a", "b  "}, "a b  "},
        {{"veldris", "\tx"}, "\tx"},
        {{"veldris", "", "x"}, "x"},
        {{"veldris", "Grüße€"}, "Gr\x81\xE1" "e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readCommandText(static_cast<int>(c.argv.size()), c.argv.data()), c.text)
            << c.argv.size() << " arguments, last " << c.argv.back();
    }
}

}  // namespace
}  // namespace veldris
