#include "app/command_line.h"

#include <gtest/gtest.h>

#include "run_harness.h"

namespace veldris {
namespace {

TEST(CommandLine, ParseIntoRunModeAndNames) {
    struct Row {
        std::string_view commandText;
        RunMode mode;
        std::string_view sourceName;
        std::string_view targetName;
    };
    const Row rows[] = {
        {"", RunMode::Interactive, "", ""},
        {"-h", RunMode::HelpRequest, "", ""},
        {"-?", RunMode::HelpRequest, "", ""},
        {"-H", RunMode::HelpRequest, "", ""},
        {"-h ", RunMode::CommandLine, "-h", ""},
        {"-hilfe", RunMode::CommandLine, "-hilfe", ""},
        {"/h", RunMode::CommandLine, "/h", ""},
        {"--help", RunMode::CommandLine, "--help", ""},
        {"OB960204.DAT 04029603.LOG", RunMode::CommandLine, "OB960204.DAT", "04029603.LOG"},
        {"OB960204.DAT    04029603.LOG  ", RunMode::CommandLine, "OB960204.DAT", "04029603.LOG  "},
        {"a b c", RunMode::CommandLine, "a", "b c"},
        {"OB960204.DAT", RunMode::CommandLine, "OB960204.DAT", ""},
    };
    for (const Row& row : rows) {
        ProgramState state;
        parseCommandLine(row.commandText, state);
        EXPECT_EQ(state.runMode, row.mode) << "'" << row.commandText << "'";
        EXPECT_EQ(state.names.sourceName, row.sourceName) << "'" << row.commandText << "'";
        EXPECT_EQ(state.names.targetName, row.targetName) << "'" << row.commandText << "'";
        EXPECT_EQ(state.names.directory, "") << "'" << row.commandText << "'";
    }
}

TEST(CommandLine, OnlyTheWholeWordsAskForVersionOrUsage) {
    struct Row {
        std::string_view commandText;
        InfoRequest request;
    };
    const Row rows[] = {
        {"--version", InfoRequest::Version},
        {"--help", InfoRequest::Usage},
        {"", InfoRequest::None},
        {"-h", InfoRequest::None},
        {"--help ", InfoRequest::None},
        {"--HELP", InfoRequest::None},
        {"--versio", InfoRequest::None},
        {"--version X.LOG", InfoRequest::None},
        {"OB960204.DAT --help", InfoRequest::None},
    };
    for (const Row& row : rows) EXPECT_EQ(infoRequest(row.commandText), row.request) << "'" << row.commandText << "'";
}

TEST(CommandLine, NamesShorterThanTwoCharactersAreRejected) {
    struct Row {
        std::string_view directory, source, target;
        bool accepted;
        std::string_view message;
    };
    const Row rows[] = {
        {"", "a", "b", false, "Dateinamen a und b nicht g\x81ltig!"},
        {"", "-h", "", false, "Dateinamen -h und  nicht g\x81ltig!"},
        {"", "ab", "cd", true, ""},
        {"d/", "a", "b", true, ""},
    };
    for (const Row& row : rows) {
        testing::RunHarness h;
        h.p.state.names = {Text(row.directory), Text(row.source), Text(row.target), "", ""};
        bool accepted = true;
        try {
            composeAndTestNames(h.p);
        } catch (const EndOfRunRequest&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, row.accepted) << row.source << " " << row.target;
        EXPECT_EQ(h.row(1), row.message) << row.source << " " << row.target;
        EXPECT_EQ(h.p.state.names.sourceFile, Text(row.directory) + Text(row.source));
        EXPECT_EQ(h.p.state.names.targetFile, Text(row.directory) + Text(row.target));
    }
}

}  // namespace
}  // namespace veldris
