/*
 * Checks how a command line becomes the plan for a run, and what happens when it cannot. Most
 * tests walk a table: a row's arguments go through parseRunPlan and the fields of the plan are
 * compared with the row, with the quoted arguments as failure text. A plan can carry a fault in
 * two ways, as a usageError text or as a commandLineFault that the name test reports later on the
 * screen. The remaining tests take up that name test on a harness, the usage text, and the length
 * limit on the joined arguments.
 */
#include "app/run_plan.h"

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "run_harness.h"
#include "text/strings.h"

namespace veldris {
namespace {

// Marks each text true, as one that came through in the code page. Rows that expect NotInCodePage
// write their arguments out by hand, to pass false.
std::vector<CommandArgument> argumentsOf(std::initializer_list<std::string_view> texts) {
    std::vector<CommandArgument> arguments;
    for (std::string_view t : texts) arguments.push_back({Text(t), true});
    return arguments;
}

// Quotes each argument, so that empty ones and outer blanks can be seen in a failure: {"-h", ""}
// shows as '-h' ''.
std::string shownLine(const std::vector<CommandArgument>& arguments) {
    std::string shown;
    for (const CommandArgument& a : arguments) shown += "'" + a.text + "' ";
    return shown;
}

// The command lines that were runs before there were options run as they
// did: the first argument the source, the rest the target, and what is
// wrong with them found only by the name test.
TEST(RunPlan, CommandLinesWithoutOptionsKeepTheirOldMeaning) {
    using Fault = CommandLineFault;
    struct Row {
        std::vector<CommandArgument> arguments;
        RunMode mode;
        std::string_view sourceName;
        std::string_view targetName;
        Fault fault = Fault::None;
    };
    // What decides a row is often the count, not the text. A lone "-h" asks for the help screen,
    // but {"-h", ""} has two arguments, so -h becomes the source name and the empty text the
    // target. Blank arguments by themselves, {"", "  "}, count as no names and start the dialogue.
    // From the second on, arguments are joined: "a", "b", "c" gives the target "b c" with
    // ArgumentCount. If one of three is also marked false, as b?.LOG is, NotInCodePage takes the
    // place of ArgumentCount.
    const Row rows[] = {
        {argumentsOf({}), RunMode::Interactive, "", ""},
        {argumentsOf({"", "  "}), RunMode::Interactive, "", ""},
        {argumentsOf({"-h"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-?"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-H"}), RunMode::HelpRequest, "", ""},
        {argumentsOf({"-h", ""}), RunMode::CommandLine, "-h", "", Fault::None},
        {argumentsOf({"-h", "x"}), RunMode::CommandLine, "-h", "x"},
        {argumentsOf({"x", "-?"}), RunMode::CommandLine, "x", "-?"},
        {argumentsOf({"/h"}), RunMode::CommandLine, "/h", "", Fault::ArgumentCount},
        {argumentsOf({"-"}), RunMode::CommandLine, "-", "", Fault::ArgumentCount},
        {argumentsOf({"foo"}), RunMode::CommandLine, "foo", "", Fault::ArgumentCount},
        {argumentsOf({"OB960204.DAT", "04029603.LOG"}), RunMode::CommandLine, "OB960204.DAT", "04029603.LOG"},
        // Each argument is one name, blanks and all.
        {argumentsOf({"mein Log.DAT", "aus.LOG  "}), RunMode::CommandLine, "mein Log.DAT", "aus.LOG  "},
        {argumentsOf({"a", "b", "c"}), RunMode::CommandLine, "a", "b c", Fault::ArgumentCount},
        {argumentsOf({"OB960204.DAT"}), RunMode::CommandLine, "OB960204.DAT", "", Fault::ArgumentCount},
        {{{"log?.LOG", false}, {"x.LOG", true}}, RunMode::CommandLine, "log?.LOG", "x.LOG", Fault::NotInCodePage},
        {{{"a.DAT", true}, {"b?.LOG", false}, {"c", true}}, RunMode::CommandLine, "a.DAT", "b?.LOG c",
         Fault::NotInCodePage},
        // "--" ends the options, so that a name may start with "-"; without
        // -g the names go the old way.
        {argumentsOf({"--", "-x.DAT", "y.LOG"}), RunMode::CommandLine, "-x.DAT", "y.LOG"},
        {argumentsOf({"a.DAT", "--", "-h"}), RunMode::CommandLine, "a.DAT", "-h"},
        {argumentsOf({"--", "-h"}), RunMode::CommandLine, "-h", "", Fault::ArgumentCount},
        {argumentsOf({"--"}), RunMode::Interactive, "", ""},
    };
    for (const Row& row : rows) {
        const std::string shown = shownLine(row.arguments);
        const RunPlan plan = parseRunPlan(row.arguments);
        // Rows with a fault expect an empty usageError too: their fault waits in commandLineFault
        // for the name test.
        EXPECT_EQ(plan.usageError, "") << shown;
        EXPECT_EQ(plan.info, InfoRequest::None) << shown;
        EXPECT_FALSE(plan.batch()) << shown;
        EXPECT_EQ(plan.runMode, row.mode) << shown;
        EXPECT_EQ(plan.sourceName, row.sourceName) << shown;
        EXPECT_EQ(plan.targetName, row.targetName) << shown;
        EXPECT_EQ(plan.commandLineFault, row.fault) << shown;
    }
}

TEST(RunPlan, OnlyOneWholeArgumentAsksForVersionOrUsage) {
    struct Row {
        std::vector<CommandArgument> arguments;
        InfoRequest request;
    };
    // "-h" asks for no info, since it is a run mode of its own, HelpRequest. "/?" asks for the
    // usage in the Windows build alone; elsewhere it is an ordinary argument.
    const Row rows[] = {
        {argumentsOf({"--version"}), InfoRequest::Version},
        {argumentsOf({"--help"}), InfoRequest::Usage},
        {argumentsOf({}), InfoRequest::None},
        {argumentsOf({"-h"}), InfoRequest::None},
#ifdef _WIN32
        {argumentsOf({"/?"}), InfoRequest::Usage},
#else
        {argumentsOf({"/?"}), InfoRequest::None},
#endif
    };
    for (const Row& row : rows) {
        const RunPlan plan = parseRunPlan(row.arguments);
        EXPECT_EQ(plan.info, row.request) << shownLine(row.arguments);
        EXPECT_EQ(plan.usageError, "") << shownLine(row.arguments);
    }
}

// Every way of writing the options by the usual rules gives the same plan.
TEST(RunPlan, OptionsAsTheUsualRulesWriteThem) {
    // perPage and margin are optional so that an option left out differs from one that was given:
    // a margin of 0 means --margin=0 was written, {} that it was not.
    struct Row {
        std::vector<CommandArgument> arguments;
        int group;
        std::optional<int> perPage;
        bool formFeed;
        std::optional<int> margin;
        OutputKind output = OutputKind::ClubLog;
        std::string_view station = "";
        std::string_view source = "IN.DAT";
        std::string_view target = "OUT.LOG";
    };
    // A value may be attached to its option or be the next argument, and names may stand before,
    // between or after the options. Short options can share one dash: "-fg3" is -f plus -g with 3,
    // and "-fg", "1" takes the value from the next argument. "03" is read as 3. After "--" even
    // "--pdf" is a name, so that row keeps ClubLog as its output. A value behind "=" may begin
    // with a dash, as -s.txt does.
    const Row rows[] = {
        {argumentsOf({"-g", "3", "IN.DAT", "OUT.LOG"}), 3, {}, false, {}},
        {argumentsOf({"-g3", "IN.DAT", "OUT.LOG"}), 3, {}, false, {}},
        {argumentsOf({"--group=3", "IN.DAT", "OUT.LOG"}), 3, {}, false, {}},
        {argumentsOf({"--group", "3", "IN.DAT", "OUT.LOG"}), 3, {}, false, {}},
        {argumentsOf({"IN.DAT", "-g", "03", "OUT.LOG"}), 3, {}, false, {}},
        {argumentsOf({"IN.DAT", "OUT.LOG", "-g20"}), 20, {}, false, {}},
        {argumentsOf({"-fg3", "IN.DAT", "OUT.LOG"}), 3, {}, true, {}},
        {argumentsOf({"-fg", "1", "-p60", "-m", "9", "IN.DAT", "OUT.LOG"}), 1, 60, true, 9},
        {argumentsOf({"--form-feed", "--per-page=5", "--margin=0", "--group=4", "IN.DAT", "OUT.LOG"}), 4, 5, true, 0},
        {argumentsOf({"-g", "3", "--", "-IN.DAT", "--pdf"}), 3, {}, false, {}, OutputKind::ClubLog, "", "-IN.DAT",
         "--pdf"},
        {argumentsOf({"-g", "3", "mein Log.DAT", "aus.LOG  "}), 3, {}, false, {}, OutputKind::ClubLog, "",
         "mein Log.DAT", "aus.LOG  "},
        {argumentsOf({"-g", "2", "--edi", "IN.DAT", "OUT.LOG"}), 2, {}, false, {}, OutputKind::Edi},
        {argumentsOf({"-g2", "--edi", "--station", "ich.txt", "IN.DAT", "OUT.LOG"}), 2, {}, false, {},
         OutputKind::Edi, "ich.txt"},
        {argumentsOf({"--station=-s.txt", "--edi", "-g2", "IN.DAT", "OUT.LOG"}), 2, {}, false, {}, OutputKind::Edi,
         "-s.txt"},
        {argumentsOf({"-g", "3", "-p", "40", "-m3", "--pdf", "IN.DAT", "OUT.LOG"}), 3, 40, false, 3,
         OutputKind::Pdf},
    };
    for (const Row& row : rows) {
        const std::string shown = shownLine(row.arguments);
        const RunPlan plan = parseRunPlan(row.arguments);
        ASSERT_EQ(plan.usageError, "") << shown;
        ASSERT_TRUE(plan.batch()) << shown;
        EXPECT_EQ(plan.runMode, RunMode::CommandLine) << shown;
        EXPECT_EQ(plan.scoringGroup, row.group) << shown;
        // An option left out must stay empty in the plan: a 35 filled in by the parser would fail
        // the rows that expect {}.
        EXPECT_EQ(plan.qsosPerPage, row.perPage) << shown;
        EXPECT_EQ(plan.formFeed, row.formFeed) << shown;
        EXPECT_EQ(plan.leftMargin, row.margin) << shown;
        EXPECT_EQ(plan.output, row.output) << shown;
        EXPECT_EQ(plan.stationFile, row.station) << shown;
        EXPECT_EQ(plan.sourceName, row.source) << shown;
        EXPECT_EQ(plan.targetName, row.target) << shown;
        EXPECT_EQ(plan.commandLineFault, CommandLineFault::None) << shown;
    }
}

// A command line that cannot be run names its first fault; nothing in it
// is replaced by a default, as the dialogue would.
TEST(RunPlan, UsageErrorsSayWhatIsWrong) {
    struct Row {
        std::vector<CommandArgument> arguments;
        std::string_view error;
    };
    // Where several things are wrong, the row fixes which one is named: "-hilfe" is read letter by
    // letter and so fails at -h, and "--gr" fails because a shortened name is not matched. A group
    // of twenty digits is still reported as out of range, while "3.0", "-3" and " 3" are not whole
    // numbers. Umlauts in the messages are bytes of code page 437. The long literal is split after
    // \xE1, since the e that follows would otherwise count as another hex digit.
    const Row rows[] = {
        {argumentsOf({"--verbose"}), "unbekannte Option --verbose"},
        {argumentsOf({"--verbose=2", "a", "b"}), "unbekannte Option --verbose"},
        {argumentsOf({"A.DAT", "B.LOG", "-x"}), "unbekannte Option -x"},
        {argumentsOf({"-hilfe"}), "unbekannte Option -h in -hilfe"},
        {argumentsOf({"-fx", "a", "b"}), "unbekannte Option -x in -fx"},
        {argumentsOf({"--HELP"}), "unbekannte Option --HELP"},
        {argumentsOf({"--help "}), "unbekannte Option --help "},
        {argumentsOf({"--gr=3", "a", "b"}), "unbekannte Option --gr"},
        {argumentsOf({"-g", "3", "-h", "a", "b"}), "unbekannte Option -h"},
        {argumentsOf({"--version", "X.LOG"}), "--version steht allein, ohne weitere Argumente"},
        {argumentsOf({"OB960204.DAT", "--help"}), "--help steht allein, ohne weitere Argumente"},
        {argumentsOf({"-g", "21", "a", "b"}), "Wertungsgruppe 21 nicht im Bereich 1...20"},
        {argumentsOf({"-g0", "a", "b"}), "Wertungsgruppe 0 nicht im Bereich 1...20"},
        {argumentsOf({"--group=99999999999999999999", "a", "b"}),
         "Wertungsgruppe 99999999999999999999 nicht im Bereich 1...20"},
        {argumentsOf({"-g", "x", "a", "b"}), "Wertungsgruppe x ist keine ganze Zahl (1...20)"},
        {argumentsOf({"-g", "3.0", "a", "b"}), "Wertungsgruppe 3.0 ist keine ganze Zahl (1...20)"},
        {argumentsOf({"-g", "-3", "a", "b"}), "Wertungsgruppe -3 ist keine ganze Zahl (1...20)"},
        {argumentsOf({"-g", " 3", "a", "b"}), "Wertungsgruppe  3 ist keine ganze Zahl (1...20)"},
        {argumentsOf({"--group=", "a", "b"}), "Wertungsgruppe  ist keine ganze Zahl (1...20)"},
        {argumentsOf({"-g3", "-p", "70", "a", "b"}), "QSO pro Seite 70 nicht im Bereich 5...60"},
        {argumentsOf({"-g3", "-p4", "a", "b"}), "QSO pro Seite 4 nicht im Bereich 5...60"},
        {argumentsOf({"-g3", "-m", "10", "a", "b"}), "Rand 10 nicht im Bereich 0...9"},
        {argumentsOf({"a", "b", "-g"}), "Option -g ohne Wert"},
        {argumentsOf({"a", "b", "-g3", "--margin"}), "Option --margin ohne Wert"},
        {argumentsOf({"-g3", "--form-feed=1", "a", "b"}), "Option --form-feed nimmt keinen Wert"},
        {argumentsOf({"-g3", "--edi", "--station=", "a", "b"}), "Option --station ohne Wert"},
        {argumentsOf({"-g3", "--group=4", "a", "b"}), "Option --group doppelt angegeben"},
        {argumentsOf({"-ff", "-g3", "a", "b"}), "Option -f doppelt angegeben"},
        {argumentsOf({"-p", "35", "a", "b"}), "Option -p nur zusammen mit -g (Wertungsgruppe)"},
        {argumentsOf({"-f", "a", "b"}), "Option -f nur zusammen mit -g (Wertungsgruppe)"},
        {argumentsOf({"--margin=2", "a", "b"}), "Option --margin nur zusammen mit -g (Wertungsgruppe)"},
        {argumentsOf({"--edi", "a", "b"}), "Option --edi nur zusammen mit -g (Wertungsgruppe)"},
        {argumentsOf({"--pdf", "a", "b"}), "Option --pdf nur zusammen mit -g (Wertungsgruppe)"},
        {argumentsOf({"-g3", "--station", "s", "a", "b"}), "Option --station nur zusammen mit --edi"},
        {argumentsOf({"-g3", "--edi", "-p35", "a", "b"}), "Option -p passt nicht zu --edi"},
        {argumentsOf({"-g3", "--edi", "-f", "a", "b"}), "Option -f passt nicht zu --edi"},
        {argumentsOf({"-g3", "--margin=0", "--edi", "a", "b"}), "Option --margin passt nicht zu --edi"},
        {argumentsOf({"-g3", "--form-feed", "--pdf", "a", "b"}), "Option --form-feed passt nicht zu --pdf"},
        {argumentsOf({"-g3", "--edi", "--pdf", "a", "b"}), "Option --edi passt nicht zu --pdf"},
        {argumentsOf({"-g3", "IN.DAT"}), "mit -g genau zwei Dateinamen angeben (Quelle und Ziel), nicht 1"},
        {argumentsOf({"--group=3", "a.DAT", "b", "c"}),
         "mit --group genau zwei Dateinamen angeben (Quelle und Ziel), nicht 3"},
        {argumentsOf({"-g3"}), "mit -g genau zwei Dateinamen angeben (Quelle und Ziel), nicht 0"},
        {argumentsOf({"-g3", "a", "OUT.LOG"}), "Dateiname \"a\" nicht g\x81ltig: k\x81rzer als 2 Zeichen"},
        {argumentsOf({"-g3", "IN.DAT", ""}), "Dateiname \"\" nicht g\x81ltig: k\x81rzer als 2 Zeichen"},
        {{{"-g3", true}, {"IN.DAT", true}, {"log?.LOG", false}},
         "Dateiname log?.LOG nicht g\x81ltig: ? steht f\x81r ein Zeichen au\xE1"
         "erhalb von Codepage 437"},
    };
    // An empty value is reported by kind of option: "--group=" gets the message for a bad number,
    // "--station=" the one for a missing value.
    for (const Row& row : rows) {
        const RunPlan plan = parseRunPlan(row.arguments);
        EXPECT_EQ(plan.usageError, row.error) << shownLine(row.arguments);
    }
}

// A terminal of 80 columns shows every line whole. Each host's build checks
// its own text (the Windows one under Wine).
TEST(RunPlan, TheUsageFitsEightyColumnsAndNamesEveryOption) {
    const std::string usage = infoText(InfoRequest::Usage);
    // ASSERT, since back() below needs at least one character.
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ(usage.back(), '\n');
    std::size_t lines = 0;
    // Each pass takes one line without its newline and counts it. With "ab\ncd\n" start goes 0, 3,
    // 6, where the loop ends with lines at 2.
    for (std::size_t start = 0; start < usage.size(); ++lines) {
        const std::size_t end = usage.find('\n', start);
        const std::string line = usage.substr(start, end - start);
        // Counts bytes, which are columns as long as the text is plain ASCII; a character of
        // several bytes makes the check stricter, not looser.
        EXPECT_LE(line.size(), 80u) << line;
        // A tab is one byte but can move several columns, so it would slip past the length check
        // above.
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        start = end + 1;
    }
    EXPECT_LT(lines, 60u) << "a usage longer than two screens";
    for (const char* option : {"-g, --group=N", "-p, --per-page=N", "-f, --form-feed", "-m, --margin=N", "--edi",
                               "--station=FILE", "--pdf", "veldris -g 3 OB960204.DAT 04029603.LOG"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
#ifdef _WIN32
    for (const char* own : {"for %F in (*.DAT) do veldris -g 3", "ERRORLEVEL", "/?"})
        EXPECT_NE(usage.find(own), std::string::npos) << own;
    for (const char* foreign : {"printf", "SIG", "man veldris", "$f\" \"${f"})
        EXPECT_EQ(usage.find(foreign), std::string::npos) << foreign;
#else
    for (const char* own : {"for f in *.DAT; do veldris -g 3", "SIGINT", "man veldris"})
        EXPECT_NE(usage.find(own), std::string::npos) << own;
    EXPECT_EQ(usage.find("%F"), std::string::npos);
#endif
}

// The names are put straight into the state here, without the parser. composeAndTestNames joins
// directory and name, then either returns or throws EndOfRunRequest with the message on the
// screen.
TEST(CommandLine, NamesThatCannotBeUsedEndTheRunWithTheUsageError) {
    using Fault = CommandLineFault;
    struct Row {
        std::string_view directory, source, target;
        Fault fault;
        bool accepted;
        std::string_view message;
    };
    // The length of the joined name counts: "a" is too short by itself, but with the directory
    // "d/" it becomes "d/a" and passes, and "ab" is just long enough. A fault from the parser
    // refuses names of sufficient length too, as "ab.DAT" and "cd ef" show with ArgumentCount.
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
        // A new harness for each row, so that the screen holds no message from the row before.
        testing::RunHarness h;
        h.p.state.names = {Text(row.directory), Text(row.source), Text(row.target), "", ""};
        h.p.state.commandLineFault = row.fault;
        // Stays -1 when composeAndTestNames returns without throwing, which tells an accepted row
        // from a refused one.
        int status = -1;
        try {
            composeAndTestNames(h.p);
        } catch (const EndOfRunRequest& request) {
            status = request.exitStatus;
        }
        EXPECT_EQ(status, row.accepted ? -1 : exitStatus::usageError) << row.source << " " << row.target;
        // The message may wrap: the rows as one text, without the blanks behind it.
        std::string shown = h.screenText();
        // On a blank screen find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
        // erased and an accepted row compares with "".
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, row.message) << row.source << " " << row.target;
        // The joined names are expected for refused rows as well, so they must be in the state
        // before the exception leaves.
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
    // With L for maxTextLength: L - 1 bytes, a blank and "a" make L + 1 and fail, while L - 2
    // bytes, a blank and "a" make exactly L and pass. Leading blanks inside an argument count, so
    // three of them before L bytes are too many. The 9000 arguments of 4 bytes come to 36000 bytes
    // plus 8999 blanks, 44999 together, though each is short.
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
        const std::vector<CommandArgument> arguments = ofTexts(row.arguments);
        EXPECT_EQ(testing::errorOf([&] { requireCommandLineFitsInAText(arguments); }), row.error) << row.name;
    }
}

}  // namespace
}  // namespace veldris
