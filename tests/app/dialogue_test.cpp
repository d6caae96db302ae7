// The operator dialogue on the screen model: help screen, file selection and
// log options, with the early ends of each.
#include <gtest/gtest.h>

#include "app/dialogue.h"
#include "platform/directory_listing.h"
#include "run_harness.h"
#include "text/cp437.h"

namespace veldris {
namespace {

using testing::RunHarness;
using namespace std::string_view_literals;

// Closes a run that ends with status 0. The tests of a break or an error stop check that it is
// absent.
const std::string_view endLine = "Ende VELDRIS, (C) 2026 die VELDRIS-Entwickler";

TEST(HelpScreen, ShowsItsLinesAndIgnoresEveryKeyButEnterAndEscape) {
    RunHarness h;
    // Some keys are two bytes beginning with a zero byte. The sv suffix keeps their length; as
    // plain C strings they would end at that zero and become empty.
    for (std::string_view key : {"a"sv, "7"sv, " "sv, "\0\x3B"sv, "\0\x48"sv, "\0\x4B"sv, "\x08"sv})
        h.keys.add(key);
    h.keys.add("\x1b");
    EXPECT_EQ(h.run({}), 0);
    EXPECT_EQ(h.row(1), "VELDRIS                                (C) 2026 die VELDRIS-Entwickler");
    EXPECT_EQ(h.row(2), "VELDRIS wandelt Orbeta.DAT Dateien in das DARC Log-Format");
    EXPECT_EQ(h.row(3), "");
    // The literal is split because the "c" after \x81 would otherwise be read as another digit of
    // the hex escape.
    EXPECT_EQ(h.row(4), "Die Logb\x81" "cher haben folgendes Format, die Kopfzeilen werden auf jeder");
    EXPECT_EQ(h.row(11), std::string(56, ' ') + "QRG: 432 MHz");
    EXPECT_EQ(h.row(15), "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |   km");
    EXPECT_EQ(h.row(16), std::string(72, '-'));
    EXPECT_EQ(h.row(17), "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325");
    EXPECT_EQ(h.row(21), "Bitte <CR> Taste dr\x81" "cken, <ESC> = Programmende!");
    // Escape leaves the help text above the end line, after one empty line.
    EXPECT_EQ(h.row(22), "");
    EXPECT_EQ(h.row(23), endLine);
    // Nothing left over shows that the seven ignored keys were really taken from the queue, and
    // not skipped by an early end.
    EXPECT_EQ(h.keys.remaining(), 0u);
}

// With -h, Enter ends the run instead of leading on to the file questions. The screen is cleared
// first, so the end line stands on row 2, whereas Escape in the test above leaves the help text
// and puts it on row 23.
TEST(HelpScreen, HelpRequestEndsOnAClearedScreenAfterEnter) {
    RunHarness h;
    h.keys.add("\r");
    EXPECT_EQ(h.run({"-h"}), 0);
    EXPECT_EQ(h.row(1), "");
    EXPECT_EQ(h.row(2), endLine);
    EXPECT_EQ(h.row(3), "");
}

TEST(HelpScreen, NoMoreKeysStopsAsAnOperatorBreak) {
    RunHarness h;
    EXPECT_EQ(h.run({}), exitStatus::operatorBreak);
    // Row 23 is where the end line stands after Escape; a break writes none.
    EXPECT_EQ(h.row(23), "");
}

TEST(FileNames, CommandLineAnnouncesAndConfirmsTheNames) {
    RunHarness h;
    h.keys.add("\r");     // help screen
    h.keys.add("\x1b");   // ...then leave at the group question? Escape there only clears
    h.answer("3");
    h.answer("");
    h.keys.add("\x1b");   // Escape at the form-feed question
    EXPECT_EQ(h.run({"OB960204.DAT", "04029603.LOG  "}), 0);
    EXPECT_EQ(h.row(1), "Gelesen wird von    OB960204.DAT");
    // The two blanks typed after the name must survive, so the raw bytes of the row are compared:
    // 20 characters of text and 14 of name make 34.
    EXPECT_EQ(std::string(h.screen.rowBytes(2)).substr(0, 34), "Geschrieben wird in 04029603.LOG  ");
    EXPECT_EQ(h.row(4), "Wertungsgruppe 01...20 f\x81r DARC-LOG eingeben; SO=Single OP, MO=Multi OP");
    EXPECT_EQ(h.row(6), "  Orbeta        DARC     Orbeta        DARC");
    EXPECT_EQ(h.row(14), "  G: 1,3 GHz -> 05/06    N:  76 GHz -> 19/20");
    // Only the 3 follows the question mark: the Escape before it left no trace in the answer.
    EXPECT_EQ(h.row(16), std::string(14, ' ') + "? 3");
    EXPECT_EQ(h.row(18), "Eingabe QSO pro Logbuchseite 5-60, (default=35) ?");
    EXPECT_EQ(h.row(19), "Formfeed nach jeder Seite <J/N> ?");
    EXPECT_EQ(h.row(20), endLine);
    // Groups come in pairs for each band, so 3 gives 432 MHz here just as 4 does in the group test
    // further down.
    EXPECT_EQ(h.p.state.settings.bandText, "432 MHz");
    // The empty answer to the page question takes the default of 35.
    EXPECT_EQ(h.p.state.settings.qsosPerPage, 35);
}

TEST(FileNames, InteractiveListsTheDataFilesAndAppendsTheExtensions) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    testing::writeFile(h.dir / "notes.txt", "x");
    h.keys.add("\r");
    h.answer("");            // the working directory
    h.answer("  OB960204");  // leading blanks are dropped
    h.answer("04029603,x");  // the answer ends at the comma
    h.answer("3");
    h.answer("");
    h.keys.add("\x1b");
    EXPECT_EQ(h.run({}), 0);
    // An empty answer stands for the working directory, stored with a separator at its end so that
    // a file name can be appended directly.
    EXPECT_EQ(h.p.state.names.directory, h.files.currentDirectory() + Text(directorySeparator()));
    EXPECT_EQ(h.p.state.names.sourceName, "OB960204.DAT");
    EXPECT_EQ(h.p.state.names.targetName, "04029603.LOG");
    // The confirmation shows the names with their added extensions but without the directory. It
    // stands on row 1, where the directory question was, so the screen has been cleared in
    // between.
    EXPECT_EQ(h.row(1), "Gelesen wird von    OB960204.DAT");
    EXPECT_EQ(h.row(2), "Geschrieben wird in 04029603.LOG");
}

TEST(FileNames, TheDirectoryQuestionAndTheListingBeforeTheNames) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    h.keys.add("\r");
    h.answer("");
    // No source name: the run ends here, the dialogue stays on the screen.
    h.answer("");
    EXPECT_EQ(h.run({}), 0);
    const Text current = h.files.currentDirectory();
    EXPECT_EQ(h.row(1), Text("Pfad angeben z.B.: ") + current + Text(directorySeparator()) + " ?");
    EXPECT_EQ(h.row(2), "");
    EXPECT_EQ(h.row(3), "OB960204.DAT");
    // The number of free bytes differs from host to host, so only the words are looked for.
    EXPECT_NE(h.row(4).find("Bytes free"), std::string::npos) << h.row(4);
    EXPECT_EQ(h.row(5), "Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?");
    EXPECT_EQ(h.row(6), "");
    EXPECT_EQ(h.row(7), endLine);
}

TEST(FileNames, ADirectoryWithoutDataFilesStopsWithEmptyNames) {
    RunHarness h;
    testing::writeFile(h.dir / "readme.txt", "x");
    h.keys.add("\r");
    h.answer("");
    EXPECT_EQ(h.run({}), exitStatus::errorStop);
    // Both names are still empty at this point, which leaves the two double blanks in the message.
    // The row after it gives the actual reason.
    EXPECT_EQ(h.row(3), "Dateie(n)  nicht gefunden und/oder  nicht generierbar!");
    EXPECT_EQ(h.row(4), Text("Verzeichnis ") + h.files.currentDirectory() + Text(directorySeparator()) +
                            Text(": keine .DAT-Datei"));
    EXPECT_EQ(h.row(5), "");
    EXPECT_EQ(h.dump().find("Ende VELDRIS"), std::string::npos);
}

TEST(FileNames, AMissingDirectoryIsSaidToBeMissingAndTheDialogueGoesOn) {
    RunHarness h;
    h.keys.add("\r");
    // The separator at the end matters: this missing directory is reported and the dialogue goes
    // on, while "fehlt" without one, in the next test, ends in an error stop.
    h.answer("gibtsnicht/");
    h.answer("");  // the source question comes; an empty answer ends the run
    EXPECT_EQ(h.run({}), 0);
    EXPECT_EQ(h.p.state.names.directory, "gibtsnicht/");
    EXPECT_EQ(h.row(2), "");
    EXPECT_EQ(h.row(3), "Verzeichnis gibtsnicht/: nicht gefunden");
    EXPECT_EQ(h.row(4), "Zu Lesende Datei (Quelle, ohne .DAT; z.B. 'OB900701') ?");
    EXPECT_EQ(h.row(6), endLine);
}

TEST(FileNames, ADirectoryTypedWithoutItsSeparatorGetsIt) {
    // One typed directory, the form in which it must be stored, and the exit status of the run.
    // Status 0 means that the listing was passed and the empty source answer ended the run.
    struct Row {
        std::string name;
        std::string answer;  // "@" stands for the working directory
        std::string directory;
        int status;          // a name that is no directory lists nothing and stops
    };
    // "/" in a row stands for the host's separator.
    const std::vector<Row> rows = {
        {"a relative directory", "logs", "logs/", 0},
        {"with the separator already", "logs/", "logs/", 0},
        {"an absolute directory", "@/logs", "@/logs/", 0},
#ifndef _WIN32  // Windows allows links to ordinary users only in developer mode
        {"a link to a directory", "verweis", "verweis/", 0},
#endif
        {"the current directory", ".", "./", 0},
        {"a file is no directory", "OB960204.DAT", "OB960204.DAT", exitStatus::errorStop},
        {"a missing directory stays as typed", "fehlt", "fehlt", exitStatus::errorStop},
    };
    const char separator = directorySeparator()[0];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunHarness h;
        // Turns a row's text into one for this host: "@/logs" becomes the working directory
        // followed by the separator and "logs". The separators are exchanged before "@" is filled
        // in, so the text of the working directory itself stays untouched.
        const auto resolved = [&](std::string text) {
            for (char& c : text)
                if (c == '/') c = separator;
            if (text[0] == '@') text.replace(0, 1, h.files.currentDirectory());
            return text;
        };
        std::filesystem::create_directory(h.dir / "logs");
#ifndef _WIN32
        // The link's target is relative and is resolved from the directory that holds the link, so
        // it leads to the "logs" of this row's own harness.
        std::filesystem::create_directory_symlink("logs", h.dir / "verweis");
#endif
        // Without a data file in "logs" the listing would come out empty and the rows for it would
        // end in an error stop instead of status 0.
        std::filesystem::copy_file(testing::sourcePath("data/OB960204.DAT"), h.dir / "logs" / "OB960204.DAT");
        // Serves two rows: "." needs a data file to list, and "OB960204.DAT" needs a file of that
        // name that exists and yet is no directory.
        h.copySample("OB960204.DAT");
        h.keys.add("\r");
        h.answer(resolved(row.answer));
        h.answer("");  // no source: the run ends after the listing
        EXPECT_EQ(h.run({}), row.status) << h.dump();
        EXPECT_EQ(h.p.state.names.directory, resolved(row.directory));
    }
    // The listing of the directory itself, not of names beginning with it.
    RunHarness h;
    // No sample is copied to the working directory this time, so the name on row 3 can only come
    // from inside "logs".
    std::filesystem::create_directory(h.dir / "logs");
    std::filesystem::copy_file(testing::sourcePath("data/OB960204.DAT"), h.dir / "logs" / "OB960204.DAT");
    h.keys.add("\r");
    h.answer("logs");
    h.answer("");
    EXPECT_EQ(h.run({}), 0);
    EXPECT_EQ(h.row(3), "OB960204.DAT");
}

TEST(FileNames, AnEmptyTargetAnswerEndsTheRun) {
    RunHarness h;
    h.copySample("OB960204.DAT");
    h.keys.add("\r");
    h.answer("");
    h.answer("OB960204");
    h.answer(",04029603");  // begins with a comma: empty
    EXPECT_EQ(h.run({}), 0);
    EXPECT_EQ(h.p.state.names.targetName, "");
    EXPECT_NE(h.dump().find("Ende VELDRIS"), std::string::npos);
    // The run ended before the intermediate file was created.
    EXPECT_FALSE(std::filesystem::exists(h.dir / "tmp.$$$"));
}

// Does the whole run in its constructor, so that a test only lists the keys and then reads the
// screen, the settings and the status from the finished object.
struct OptionsRun {
    RunHarness h;
    int status = -1;
    // The help screen and the command-line names, then these keys.
    explicit OptionsRun(std::initializer_list<std::string_view> keys) {
        h.keys.add("\r");
        for (std::string_view key : keys) h.keys.add(key);
        h.keys.add("\x1b");  // ends the run at the first key question still open
        // Neither file has to exist as long as Escape ends the run at a question. When the keys
        // answer every question, the run goes on to open x.DAT and stops there with an error.
        status = h.run({"x.DAT", "y.LOG"});
    }
};

// The answers in turn are 123, empty, 0, 21 and 4; only 4 lies within 1 to 20. Each is typed over
// what the one before left on the row: 123, then 023, 213 and at last 413, of which only the 4 was
// typed last. The remaining keys take the default page length and answer N to the form feed, and
// the added Escape ends the run at the margin question.
TEST(LogOptions, TheGroupIsAskedAgainOverTheOldAnswerUntilInRange) {
    OptionsRun r({"1", "2", "3", "\r",  // 123: out of range
                  "\r",                 // empty: asked again
                  "0", "\r", "2", "1", "\r", "4", "\r", "\r", "N"});
    EXPECT_EQ(r.h.row(16), std::string(14, ' ') + "? 413");
    EXPECT_EQ(r.h.p.state.settings.scoringGroup, 4);
    EXPECT_EQ(r.h.p.state.settings.bandText, "432 MHz");
}

TEST(LogOptions, ContactsPerPageOutsideFiveToSixtyBecome35) {
    // Both limits are included, and a fraction between them is kept as it is. "03" is read as 3,
    // which is below 5 and so becomes 35. The values can be compared for equality because a float
    // holds each of them exactly.
    const std::pair<std::string_view, float> rows[] = {
        {"", 35}, {"4", 35}, {"61", 35}, {"abc", 35}, {"5", 5}, {"60", 60}, {"7.5", 7.5f}, {"03", 35},
    };
    for (const auto& [typed, expected] : rows) {
        RunHarness h;
        h.keys.add("\r");
        // A group may be typed with a leading zero, in the way the table on the screen prints it.
        h.answer("03");
        h.answer(typed);
        h.keys.add("\x1b");
        EXPECT_EQ(h.run({"x.DAT", "y.LOG"}), 0);
        EXPECT_EQ(h.p.state.settings.scoringGroup, 3) << typed;
        EXPECT_EQ(h.p.state.settings.qsosPerPage, expected) << "'" << typed << "'";
    }
}

TEST(LogOptions, KeyQuestionsEchoTheirAnswers) {
    struct Row {
        std::string_view formFeedKey;
        std::string_view marginKey;
        bool formFeed;
        int margin;
        std::string_view formFeedRow;
        std::string_view marginRow;
    };
    const std::string_view question = "Wieviele Leerzeichen sollen am linken Rand erzeugt werden (0...9) <CR>=0 ?";
    // The form-feed question echoes the key as typed, small or capital, and shows N for Enter. The
    // margin question puts a blank before a typed digit but none before the 0 it shows for Enter,
    // so the row ends in "? 7" or in "?0".
    const Row rows[] = {
        {"\r", "\r", false, 0, "Formfeed nach jeder Seite <J/N> ? N", "0"},
        {"j", "7", true, 7, "Formfeed nach jeder Seite <J/N> ? j", " 7"},
        {"J", "0", true, 0, "Formfeed nach jeder Seite <J/N> ? J", " 0"},
        {"n", "9", false, 9, "Formfeed nach jeder Seite <J/N> ? n", " 9"},
    };
    for (const Row& row : rows) {
        // Keys that the questions do not take come first and do nothing.
        OptionsRun r({"3", "\r", "\r", "x", "1", "\0\x48"sv, row.formFeedKey, "a",
                      "\0\x3B"sv, row.marginKey});
        // x.DAT does not exist: the run stops when stage 1 opens it.
        EXPECT_EQ(r.status, exitStatus::errorStop);
        // An error stop puts its message here, with both names in it, although only x.DAT failed
        // to open.
        EXPECT_EQ(r.h.row(23), "Dateie(n) x.DAT nicht gefunden und/oder y.LOG nicht generierbar!");
        EXPECT_EQ(r.h.row(19), row.formFeedRow) << row.formFeedKey;
        EXPECT_EQ(r.h.row(20), "");
        EXPECT_EQ(r.h.row(21), Text(question) + Text(row.marginRow)) << row.marginKey;
        EXPECT_EQ(r.h.p.state.settings.formFeed, row.formFeed) << row.formFeedKey;
        EXPECT_EQ(r.h.p.state.settings.leftMargin, row.margin) << row.marginKey;
    }
}

TEST(LogOptions, EscapeAtTheMarginQuestionEndsTheRun) {
    // The four keys answer the group, the page length and the form feed; the Escape that
    // OptionsRun adds is then the first key the margin question gets.
    OptionsRun r({"3", "\r", "\r", "n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.h.row(21), "Wieviele Leerzeichen sollen am linken Rand erzeugt werden (0...9) <CR>=0 ?");
    EXPECT_EQ(r.h.row(22), endLine);
    // All questions come before the first stage of the work, so leaving at the last one must
    // create no intermediate file.
    EXPECT_FALSE(std::filesystem::exists(r.h.dir / "tmp.$$$"));
}

}  // namespace
}  // namespace veldris
