/*
 * Tables of program arguments and names are run through the command-line code and compared with
 * the state, the exit status or the screen text it leaves. parseCommandLine turns the arguments
 * into a run mode, two names and a fault in ProgramState; composeAndTestNames later takes names
 * and fault from that state, and either accepts them or ends the run by throwing EndOfRunRequest.
 * infoRequest and requireCommandLineFitsInAText look at the argument list on their own, without a
 * state.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "run_harness.h"
#include "text/strings.h"

namespace veldris {
namespace {

// Gives every argument the flag true. A row that needs false, which goes with
// Fault::NotInCodePage, writes its list out by hand.
std::vector<CommandArgument> argumentsOf(std::initializer_list<std::string_view> texts) {
    std::vector<CommandArgument> arguments;
    for (std::string_view t : texts) arguments.push_back({Text(t), true});
    return arguments;
}

TEST(CommandLine, ParseIntoRunModeAndNames) {
    using Fault = CommandLineFault;
    struct Row {
        std::vector<CommandArgument> arguments;
        RunMode mode;
        std::string_view sourceName;
        std::string_view targetName;
        Fault fault = Fault::None;
    };
    // The first argument becomes the source, and the rest are joined by blanks into the target: a,
    // b, c gives "a" and "b c". Empty or blank arguments alone count as none, yet an empty one
    // after -h makes two names and turns the help request into a command line. In the last row
    // both faults would apply, three arguments and a false flag, and NotInCodePage wins.
    const Row rows[] = {
        {argumentsOf({}), RunMode::Interactive, "", ""},
        {argumentsOf({"", "  "}), RunMode::Interactive, "", ""},
        {argumentsOf({"-h"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-?"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-H"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-h", ""}), RunMode::CommandLine, "-h", "", Fault::None},
        {argumentsOf({"-h", "x"}), RunMode::CommandLine, "-h", "x"},
        {argumentsOf({"-hilfe"}), RunMode::CommandLine, "-hilfe", "", Fault::ArgumentCount},
        {argumentsOf({"/h"}), RunMode::CommandLine, "/h", "", Fault::ArgumentCount},
        {argumentsOf({"--help"}), RunMode::CommandLine, "--help", "", Fault::ArgumentCount},
        {argumentsOf({"OB960204.DAT", "04029603.LOG"}), RunMode::CommandLine, "OB960204.DAT", "04029603.LOG"},
        // Each argument is one name, blanks and all.
        {argumentsOf({"mein Log.DAT", "aus.LOG  "}), RunMode::CommandLine, "mein Log.DAT", "aus.LOG  "},
        {argumentsOf({"a", "b", "c"}), RunMode::CommandLine, "a", "b c", Fault::ArgumentCount},
        {argumentsOf({"OB960204.DAT"}), RunMode::CommandLine, "OB960204.DAT", "", Fault::ArgumentCount},
        {{{"log?.LOG", false}, {"x.LOG", true}}, RunMode::CommandLine, "log?.LOG", "x.LOG", Fault::NotInCodePage},
        {{{"a.DAT", true}, {"b?.LOG", false}, {"c", true}}, RunMode::CommandLine, "a.DAT", "b?.LOG c",
         Fault::NotInCodePage},
    };
    for (const Row& row : rows) {
        Text shown;
        // The quotes keep empty and blank arguments visible in a failure message.
        for (const CommandArgument& a : row.arguments) shown += "'" + a.text + "' ";
        // A new state for each row, so that no value left by the row before can satisfy a check.
        ProgramState state;
        parseCommandLine(row.arguments, state);
        EXPECT_EQ(state.runMode, row.mode) << shown;
        EXPECT_EQ(state.names.sourceName, row.sourceName) << shown;
        EXPECT_EQ(state.names.targetName, row.targetName) << shown;
        EXPECT_EQ(state.names.directory, "") << shown;
        EXPECT_EQ(state.commandLineFault, row.fault) << shown;
    }
}

// The match is exact: a trailing blank, capitals, a missing letter or a second argument all give
// None. parseCommandLine does not know these two words and reports --help as an ArgumentCount
// fault, so infoRequest has to be asked separately.
TEST(CommandLine, OnlyOneWholeArgumentAsksForVersionOrUsage) {
    struct Row {
        std::vector<CommandArgument> arguments;
        InfoRequest request;
    };
    const Row rows[] = {
        {argumentsOf({"--version"}), InfoRequest::Version},
        {argumentsOf({"--help"}), InfoRequest::Usage},
        {argumentsOf({}), InfoRequest::None},
        {argumentsOf({"-h"}), InfoRequest::None},
        {argumentsOf({"--help "}), InfoRequest::None},
        {argumentsOf({"--HELP"}), InfoRequest::None},
        {argumentsOf({"--versio"}), InfoRequest::None},
        {argumentsOf({"--version", "X.LOG"}), InfoRequest::None},
        {argumentsOf({"OB960204.DAT", "--help"}), InfoRequest::None},
    };
    for (const Row& row : rows) {
        Text shown;
        for (const CommandArgument& a : row.arguments) shown += "'" + a.text + "' ";
        EXPECT_EQ(infoRequest(row.arguments), row.request) << shown;
    }
}

TEST(CommandLine, NamesThatCannotBeUsedEndTheRunWithTheUsageError) {
    using Fault = CommandLineFault;
    struct Row {
        std::string_view directory, source, target;
        Fault fault;
        bool accepted;
        std::string_view message;
    };
    // The names a and b are refused alone but accepted behind "d/", so the verdict depends on the
    // directory too. The last message is split after \xE1 because a hex escape takes in every hex
    // digit that follows, and the "e" of the next word is one.
    const Row rows[] = {
        {"", "a", "b", Fault::None, false, "Dateinamen a und b nicht g\x81ltig!"},
        {"", "-h", "", Fault::None, false, "Dateinamen -h und  nicht g\x81ltig!"},
        {"", "ab", "cd", Fault::None, true, ""},
        {"d/", "a", "b", Fault::None, true, ""},
        {"", "ab.DAT", "cd ef", Fault::ArgumentCount, false, "Dateinamen ab.DAT und cd ef nicht g\x81ltig!"},
        {"", "log?.DAT", "cd.LOG", Fault::NotInCodePage, false,
         "Dateinamen log?.DAT und cd.LOG nicht g\x81ltig: ? steht f\x81r ein Zeichen au\xE1"
         "erhalb von Codepage 437!"},
    };
    for (const Row& row : rows) {
        testing::RunHarness h;
        // The last two members start empty; the checks at the end of the loop expect the composed
        // file names there.
        h.p.state.names = {Text(row.directory), Text(row.source), Text(row.target), "", ""};
        h.p.state.commandLineFault = row.fault;
        // Stays -1 unless EndOfRunRequest is thrown, which is how an accepted row is recognised.
        int status = -1;
        try {
            composeAndTestNames(h.p);
        } catch (const EndOfRunRequest& request) {
            status = request.exitStatus;
        }
        EXPECT_EQ(status, row.accepted ? -1 : exitStatus::usageError) << row.source << " " << row.target;
        // The message may wrap: the rows as one text, without the blanks behind it.
        std::string shown = h.screenText();
        // On a blank screen find_last_not_of returns npos, and npos + 1 wraps to 0: the whole text
        // is erased and equals the empty message of an accepted row.
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, row.message) << row.source << " " << row.target;
        // Holds for refused rows as well, so the names must be composed before the run is ended.
        EXPECT_EQ(h.p.state.names.sourceFile, Text(row.directory) + Text(row.source));
        EXPECT_EQ(h.p.state.names.targetFile, Text(row.directory) + Text(row.target));
    }
}

TEST(CommandLine, LongerThanATextRaises15) {
    // The names joined by blanks make one text, as a command line did.
    const std::string longest(maxTextLength, 'a');
    const auto ofTexts = [](const std::vector<std::string>& texts) {
        std::vector<CommandArgument> arguments;
        for (const std::string& t : texts) arguments.push_back({t, true});
        return arguments;
    };
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int error;
    };
    // With M for maxTextLength: substr(1) leaves M - 1 bytes, and the blank and "a" bring that to
    // M + 1, one too many; substr(2) leaves M - 2 and the sum is exactly M. An error of 0 means
    // that nothing was raised.
    const std::vector<Row> rows = {
        {"no arguments", {}, 0},
        {"one argument of the longest text", {longest}, 0},
        {"one byte more", {longest + "a"}, err::textTooLong},
        {"the joining blank is the byte too many", {longest.substr(1), "a"}, err::textTooLong},
        {"two names that fit with their blank", {longest.substr(2), "a"}, 0},
        {"blanks inside an argument count", {"   " + longest}, err::textTooLong},
        {"many short arguments", std::vector<std::string>(9000, "1234"), err::textTooLong},
    };
    for (const Row& row : rows) {
        // Built outside the lambda, so that errorOf sees only what the length check itself raises.
        const std::vector<CommandArgument> arguments = ofTexts(row.arguments);
        EXPECT_EQ(testing::errorOf([&] { requireCommandLineFitsInAText(arguments); }), row.error) << row.name;
    }
}

}  // namespace
}  // namespace veldris
