#include "convert/field_splitter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace veldris {
namespace {

// The line of the intermediate file for the split line text.
Text joinedLine(const FieldTable& t) {
    Text line;
    appendJoinedFields(t, line);
    return line;
}

// The same line as the stage writes it, behind what `line` already holds.
Text joinedLine(std::string_view lineText) {
    FieldTable t;
    Text line = "held";
    appendJoinedLine(lineText, t, line);
    EXPECT_EQ(line.substr(0, 4), "held");
    return line.substr(4);
}

std::vector<Text> fieldsOf(const FieldTable& t) {
    return {t.fields.begin() + 1, t.fields.begin() + 1 + t.fieldCount};
}

TEST(SplitLine, FieldsAndWrittenLines) {
    struct Row {
        const char* line;
        std::vector<Text> fields;
        const char* written;
    };
    const Row rows[] = {
        {"a;b;c", {"a", "b", "c"}, "a,b,c"},
        {"a;;c", {"a", " ", "c"}, "a, ,c"},
        {"a;;;d", {"a", " ", " ", "d"}, "a, , ,d"},
        {";b", {"", "b"}, ",b"},
        {"a;", {"a", ""}, "a,"},
        {"a;;", {"a", " ", ""}, "a, ,"},
        {";", {"", ""}, ","},
        {";;", {"", " ", ""}, ", ,"},
        {";;;", {"", " ", " ", ""}, ", , ,"},
        {"", {""}, ""},
        {"a ; b", {"a ", " b"}, "a , b"},
        {"abc", {"abc"}, "abc"},
        // A field that repeats at the start of the rest is taken once only.
        {"a;a;aa;a", {"a", "a", "aa", "a"}, "a,a,aa,a"},
        {" ; ;", {" ", " ", ""}, " , ,"},
        // A field that the item reader would take as more or less than one
        // item is written quoted, without its own double quotes.
        {"x,y;z", {"x,y", "z"}, "\"x,y\",z"},
        {"Tnx, QSL via Buero;b", {"Tnx, QSL via Buero", "b"}, "\"Tnx, QSL via Buero\",b"},
        {"a;12,5;c", {"a", "12,5", "c"}, "a,\"12,5\",c"},
        {"a;b\r\nc;d\re\nf", {"a", "b\r\nc", "d\re\nf"}, "a,\"b\r\nc\",\"d\re\nf\""},
        {"a;\"q\" x;  \"y;z\"", {"a", "\"q\" x", "  \"y", "z\""}, "a,\"q x\",\"  y\",z\""},
        {"a;,;\"", {"a", ",", "\""}, "a,\",\",\"\""},
        // An end-of-file byte (from a quoted line text) would end the data.
        {"a;b\x1A" "c", {"a", "b\x1A" "c"}, "a,\"b\x1A" "c\""},
        // A number read ends at a blank between other bytes: quoted behind
        // the leading blanks, which every read passes over; blanks only at
        // the ends stay unquoted.
        {"a;12 34;c", {"a", "12 34", "c"}, "a,\"12 34\",c"},
        {"a;  5 9  ;c", {"a", "  5 9  ", "c"}, "a,  \"5 9  \",c"},
        {"a; 59  ;  ;c", {"a", " 59  ", "  ", "c"}, "a, 59  ,  ,c"},
        // A text read would lose a double quote or keep a TAB of a quoted
        // item: such a field stays unquoted.
        {"Q\"Q /P;b", {"Q\"Q /P", "b"}, "Q\"Q /P,b"},
        {"x;a\tb c", {"x", "a\tb c"}, "x,a\tb c"},
    };
    for (const Row& r : rows) {
        FieldTable t;
        splitLine(r.line, t);
        EXPECT_EQ(fieldsOf(t), r.fields) << "line '" << r.line << "'";
        EXPECT_EQ(joinedLine(t), r.written) << "line '" << r.line << "'";
        EXPECT_EQ(joinedLine(r.line), r.written) << "line '" << r.line << "'";
    }
}

// Lines are scanned several bytes at a time: a ";" and each byte that makes
// a field quoted, at every place of a field up to three words long.
TEST(SplitLine, SemicolonsAndQuotedBytesAtEveryPlaceOfALongField) {
    const std::string plain = "QQ4RTV/P.59\x81\xE1" "0123456789";
    for (std::size_t at = 0; at < 24; ++at) {
        SCOPED_TRACE("at " + std::to_string(at));
        const std::string before = plain.substr(0, at);
        const std::string after = plain.substr(at);
        FieldTable t;
        const std::string twoFields = before + ";" + after;
        splitLine(twoFields, t);
        EXPECT_EQ(fieldsOf(t), (std::vector<Text>{before, after}));
        EXPECT_EQ(joinedLine(t), before + "," + after);
        EXPECT_EQ(joinedLine(twoFields), before + "," + after);
        for (const char* empty : {";;", ";;;"}) {
            const std::string line = before + empty + after;
            const std::string expected = before + (empty == std::string(";;") ? ", ," : ", , ,") + after;
            splitLine(line, t);
            EXPECT_EQ(joinedLine(t), expected);
            EXPECT_EQ(joinedLine(line), expected);
        }
        for (const char c : {',', '\r', '\n', '\x1A'}) {
            const std::string field = before + c + after;
            const std::string line = "x;" + field;
            splitLine(line, t);
            EXPECT_EQ(joinedLine(t), "x,\"" + field + "\"") << "byte " << int(c);
            EXPECT_EQ(joinedLine(line), "x,\"" + field + "\"") << "byte " << int(c);
        }
        const std::string quoted = "x;" + before + "\"" + after + "\"";
        EXPECT_EQ(joinedLine(quoted), "x," + before + "\"" + after + "\"");
        // A blank at either end is written as it is, one between other
        // bytes is quoted.
        const std::string withBlank = before + " " + after;
        splitLine(withBlank, t);
        const bool atAnEnd = before.empty() || after.empty();
        EXPECT_EQ(joinedLine(t), atAnEnd ? withBlank : "\"" + withBlank + "\"");
        EXPECT_EQ(joinedLine(withBlank), joinedLine(t));
    }
}

// A number read takes at most 255 bytes; a longer field is quoted, behind
// its leading blanks.
TEST(SplitLine, FieldsLongerThanANumberItemAreQuoted) {
    for (const std::size_t length : {254u, 255u, 256u, 40000u}) {
        for (const std::string lead : {"", "  "}) {
            const std::string field = lead + std::string(length, '7');
            const std::string line = "a;" + field;
            FieldTable t;
            splitLine(line, t);
            const bool quoted = length > 255;
            const std::string expected = "a," + (quoted ? lead + "\"" + std::string(length, '7') + "\"" : field);
            EXPECT_EQ(joinedLine(t), expected) << length << " bytes, " << lead.size() << " blanks before";
            EXPECT_EQ(joinedLine(line), expected) << length << " bytes, " << lead.size() << " blanks before";
        }
    }
}

TEST(SplitLine, EarlierLongerLineLeavesNoTrace) {
    FieldTable t;
    splitLine("1;2;3;4;5", t);
    splitLine("x;;", t);
    EXPECT_EQ(joinedLine(t), "x, ,");
}

TEST(SplitLine, LinesOfManyFieldsAreHeldWhole) {
    for (int count : {22, 23, 40, 5000}) {
        Text line;
        Text expected;
        for (int k = 1; k <= count; ++k) {
            if (k > 1) {
                line += ';';
                expected += ',';
            }
            Text field;
            if (k % 7 != 0) field.append("f").append(std::to_string(k));
            line += field;
            expected += field.empty() && k != count ? " " : field;
        }
        FieldTable t;
        splitLine(line, t);
        EXPECT_EQ(t.fieldCount, count);
        EXPECT_EQ(joinedLine(t), expected) << count << " fields";
        EXPECT_EQ(joinedLine(line), expected) << count << " fields";
    }
}

// Stage 1 over a console model and real files in a fresh directory.
// Whether permission bits cannot keep this process from reading a file:
// root's, or Windows' (whose read-only mark only forbids writing).
bool readsEveryFile() {
#ifdef _WIN32
    return true;
#else
    return geteuid() == 0;
#endif
}

struct SplitRun : testing::ProgramRun {
    explicit SplitRun(std::string_view source = "OB960204.DAT") { p.state.names.sourceFile = Text(source); }

    void run() {
        ProgramRun::run([&] { splitDataFile(p); });
    }
    std::string intermediate() const { return testing::readFile(dir / "tmp.$$$"); }
};

int countOf(std::string_view haystack, std::string_view needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST(SplitDataFile, DataFilesBecomeIntermediateLines) {
    struct Row {
        const char* name;
        std::string data;
        std::string expected;
        int passes;  // line texts taken; one more dot than that is shown
    };
    const Row rows[] = {
        {"three lines", "a;b;c\r\nd;;f\r\n;g;\r\n", "a,b,c\r\nd, ,f\r\n,g,\r\n", 3},
        {"comma in a data line is text", "a;b,c;d\r\n", "a,\"b,c\",d\r\n", 1},
        {"leading blanks of the line only", "   a;b ,  c ;d\r\n", "a,\"b ,  c \",d\r\n", 1},
        {"quoted line", "\"x;y,z\"\r\nq\r\n", "x,\"y,z\"\r\nq\r\n", 2},
        {"quoted line with line ends inside", "\"a;b\r\nc;d\"\nq\n", "a,\"b\r\nc\",d\r\nq\r\n", 2},
        {"text after the closing quote", "\"x;y\"z;w\r\n", "x,y\r\nz,w\r\n", 2},
        {"comma after the closing quote", "\"x;y\",z;w\n", "x,y\r\nz,w\r\n", 2},
        {"empty line", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", 3},
        {"TAB dropped", "a\t;b\r\nc\r\n", "a,b\r\nc\r\n", 2},
        {"lone LF is a line end", "a;b\nc\n\nd;;e\n", "a,b\r\nc\r\n\r\nd, ,e\r\n", 4},
        {"LF then CR: two line ends", "a\n\rb\r\n", "a\r\n\r\nb\r\n", 3},
        {"end-of-file byte ends the data", "a;b\r\n\x1a" "c;d\r\n", "a,b\r\n", 1},
        {"end-of-file byte inside a line", "a;b\x1a" "c;d\r\n", "a,b\r\n", 1},
        {"empty file", "", "", 0},
        {"last line without line end", "a;b\r\nc;d", "a,b\r\nc,d\r\n", 2},
        {"lone CR is a line end", "a;b\rc\r\n", "a,b\r\nc\r\n", 2},
        {"30 fields", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30\r\n",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30\r\n", 1},
    };
    for (const Row& r : rows) {
        SplitRun run;
        testing::writeFile(run.dir / "OB960204.DAT", r.data);
        run.run();
        EXPECT_EQ(run.stopStatus, -1) << r.name;
        EXPECT_EQ(run.intermediate(), r.expected) << r.name;
        EXPECT_EQ(run.p.state.endOfFile, 1) << r.name;
        const std::string screen = run.screenText();
        EXPECT_EQ(screen.substr(0, 3), "QRX") << r.name;
        EXPECT_EQ(countOf(screen, "."), r.passes + 1 + 1) << r.name;  // the dots and the one in ".DAT"
        EXPECT_EQ(countOf(screen, "Datei OB960204.DAT zu Ende"), 1) << r.name;
    }
}

TEST(SplitDataFile, ScreenShowsDotsMessageAndAnEmptyLine) {
    SplitRun run;
    testing::writeFile(run.dir / "OB960204.DAT", "a\r\nb\r\n");
    run.run();
    EXPECT_EQ(run.screen.dump(1, 4), "QRX...\nDatei OB960204.DAT zu Ende\n\n\n");
    EXPECT_EQ(run.screen.cursorRow(), 4);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
}

TEST(SplitDataFile, ConvertsEveryLineWithoutALimit) {
    SplitRun run;
    std::string data;
    for (int i = 0; i < 200001; ++i) data += "x;y\r\n";
    data += "last;line\r\n";
    testing::writeFile(run.dir / "OB960204.DAT", data);
    run.run();
    const std::string tmp = run.intermediate();
    EXPECT_EQ(countOf(tmp, "\r\n"), 200002);
    EXPECT_EQ(tmp.substr(tmp.size() - 11), "last,line\r\n");
    EXPECT_EQ(run.p.state.endOfFile, 1);
    EXPECT_EQ(countOf(run.screenText(), "zu Ende"), 1);
}

TEST(SplitDataFile, ReplacesAnEarlierIntermediateFile) {
    SplitRun run;
    testing::writeFile(run.dir / "tmp.$$$", "an older run's data, much longer than this one\r\n");
    testing::writeFile(run.dir / "OB960204.DAT", "a;b\r\n");
    run.run();
    EXPECT_EQ(run.intermediate(), "a,b\r\n");
}

TEST(SplitDataFile, UnreadableDataFileStopsBeforeTheIntermediateFile) {
    const std::string fileError =
        "Dateie(n) %s nicht gefunden und/oder OUT.LOG nicht generierbar!";
    struct Row {
        const char* name;
        const char* source;
        bool needsUnprivileged;
    };
    const Row rows[] = {
        {"missing file", "OB960204.DAT", false},
        {"a directory", "adir", false},
        {"missing directory", "nodir/OB960204.DAT", false},
        {"no read permission", "locked.DAT", true},
    };
    for (const Row& r : rows) {
        if (r.needsUnprivileged && readsEveryFile()) continue;
        SplitRun run(r.source);
        run.p.state.names.targetFile = "OUT.LOG";
        std::filesystem::create_directory(run.dir / "adir");
        testing::writeFile(run.dir / "locked.DAT", "a;b\r\n");
        std::filesystem::permissions(run.dir / "locked.DAT", std::filesystem::perms::none);
        testing::writeFile(run.dir / "tmp.$$$", "old\r\n");
        run.run();
        EXPECT_EQ(run.stopStatus, exitStatus::errorStop) << r.name;
        EXPECT_EQ(run.intermediate(), "old\r\n") << r.name;
        Text message = fileError;
        message.replace(message.find("%s"), 2, r.source);
        EXPECT_EQ(run.screen.dump(1, 1), message + "\n") << r.name;
    }
}

TEST(SplitDataFile, IntermediateFileThatCannotBeCreatedStops) {
    SplitRun run;
    testing::writeFile(run.dir / "OB960204.DAT", "a;b\r\nc;d\r\n");
    std::filesystem::create_directory(run.dir / "tmp.$$$");
    run.run();
    EXPECT_EQ(run.stopStatus, exitStatus::errorStop);
    EXPECT_NE(run.screenText().find("Zwischendatei tmp.$$$ nicht generierbar!"), std::string::npos) << run.dump();
    EXPECT_EQ(countOf(run.screenText(), "zu Ende"), 0);
}

TEST(SplitDataFile, AnEntryNamedLikeTheIntermediateFileIsReplacedNotWrittenThrough) {
    namespace fs = std::filesystem;
    struct Row {
        const char* name;
        void (*plant)(const fs::path& tmp, const fs::path& victim);
    };
    const Row rows[] = {
#ifndef _WIN32  // Windows allows links to ordinary users only in developer mode
        {"a symbolic link", [](const fs::path& tmp, const fs::path& victim) { fs::create_symlink(victim, tmp); }},
#endif
        {"a hard link", [](const fs::path& tmp, const fs::path& victim) { fs::create_hard_link(victim, tmp); }},
#ifndef _WIN32
        {"a link to a file not yet there",
         [](const fs::path& tmp, const fs::path& victim) {
             fs::create_symlink(victim.string() + ".new", tmp);
         }},
#endif
    };
    for (const Row& r : rows) {
        SplitRun run;
        testing::writeFile(run.dir / "OB960204.DAT", "a;b\r\n");
        const fs::path victim = run.dir / "victim";
        testing::writeFile(victim, "someone else's file\r\n");
        fs::permissions(victim, fs::perms(0600));
        r.plant(run.dir / "tmp.$$$", victim);
        run.run();
        EXPECT_EQ(run.stopStatus, -1) << r.name;
        EXPECT_EQ(testing::readFile(victim), "someone else's file\r\n") << r.name;
        EXPECT_FALSE(fs::exists(victim.string() + ".new")) << r.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(run.dir / "tmp.$$$"))) << r.name;
        EXPECT_EQ(fs::hard_link_count(run.dir / "tmp.$$$"), 1u) << r.name;
        EXPECT_EQ(run.intermediate(), "a,b\r\n") << r.name;
    }
}

#ifndef _WIN32  // a read error to order: Linux's /proc/self/mem
TEST(SplitDataFile, AReadErrorStopsWithTheReadFailureMessage) {
    // Reading this file from its start fails with EIO: nothing is mapped there.
    SplitRun run("/proc/self/mem");
    run.run();
    EXPECT_EQ(run.stopStatus, exitStatus::errorStop);
    EXPECT_NE(run.screenText().find("Lesefehler: Datei /proc/self/mem ist nicht vollst\x84ndig gelesen!"),
              std::string::npos)
        << run.dump();
    EXPECT_EQ(countOf(run.screenText(), "zu Ende"), 0);
    EXPECT_EQ(run.intermediate(), "");
}
#endif

}  // namespace
}  // namespace veldris
