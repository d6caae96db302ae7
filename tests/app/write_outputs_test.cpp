#include "app/write_outputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "convert/field_splitter.h"
#include "edi/edi_file.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace veldris {
namespace {

struct Options {
    float scoringGroup = 3;
    const char* band = "432 MHz";
    float qsosPerPage = 35;
    bool formFeed = false;
    int leftMargin = 0;
};

// Both stages over a console model and real files in a fresh directory.
struct LogRun : testing::ProgramRun {
    explicit LogRun(const Options& o = {}, std::string_view target = "04029603.LOG") {
        p.state.names.sourceFile = "OB960204.DAT";
        p.state.names.targetFile = Text(target);
        p.state.settings = {o.scoringGroup, o.band, o.qsosPerPage, o.formFeed, o.leftMargin};
    }

    void convert(std::string_view data) {
        testing::writeFile(dir / "OB960204.DAT", data);
        run([&] {
            splitDataFile(p);
            writeClubLog(p);
        });
    }
    std::string log() const { return testing::readFile(dir / "04029603.LOG"); }
};

std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n", start)) {
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, log.size()) << "the log does not end with a line end";
    return lines;
}

int countOf(std::string_view haystack, std::string_view needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

const std::string headerLines =
    "KOPF;1.41;Testkontest\r\n"
    "E;QQ4RTV/P;FF44QQ;QQ4RTV;Erika Mustermann;Bergstr. 12;99999 Musterhausen;Transceiver 25 W;2x 21 El. Yagi;"
    "25;812;10;3;1371;723;3;0;0;0;0;0\r\n";

// Contact n (from 1): serial n, n km, one minute after the one before.
std::string contactLine(int n) {
    char line[128];
    std::snprintf(line, sizeof line, "19960203;%02d%02d;QQ%dABC;59;%d;57;%d;SSB;JO50JP;%d;0;E;;;\r\n",
                  14 + n / 60, n % 60, n % 10, n, n + 3, n);
    return line;
}

std::string contestData(int contacts) {
    std::string data = headerLines;
    for (int n = 1; n <= contacts; ++n) data += contactLine(n);
    return data;
}

TEST(ClubLog, WholeRunsMatchTheirGoldenFiles) {
    struct Row {
        const char* data;
        Options options;
        const char* expected;
    };
    const Row rows[] = {
        {"tests/golden/three.DAT", {.qsosPerPage = 2}, "tests/golden/three-q2.LOG"},
        {"tests/golden/three.DAT", {.qsosPerPage = 2, .formFeed = true}, "tests/golden/three-q2-ff.LOG"},
        {"tests/golden/three.DAT", {.qsosPerPage = 2, .leftMargin = 3}, "tests/golden/three-q2-m3.LOG"},
        {"data/OB960204.DAT", {}, "data/04029603.LOG"},
    };
    for (const Row& r : rows) {
        LogRun run(r.options);
        run.convert(testing::readFile(testing::sourcePath(r.data)));
        EXPECT_EQ(run.stopStatus, -1) << r.expected;
        EXPECT_EQ(run.log(), testing::readFile(testing::sourcePath(r.expected))) << r.expected;
    }
}

TEST(ClubLog, PagesBreakBeforeTheNextContactIsRead) {
    struct Row {
        int contacts;
        float qsosPerPage;
        std::vector<int> contactsPerPage;  // the last page holds the total
    };
    const Row rows[] = {
        {0, 35, {0}},
        {34, 35, {34}},
        {35, 35, {35, 0}},
        {36, 35, {35, 1}},
        {16, 7.5, {7, 7, 2}},
        {14, 7.5, {7, 7, 0}},
        {12, 5, {5, 5, 2}},
    };
    for (const Row& r : rows) {
        LogRun run({.qsosPerPage = r.qsosPerPage});
        run.convert(contestData(r.contacts));
        const std::vector<std::string> lines = linesOf(run.log());

        std::size_t at = 0;
        int contact = 0;
        int totalKm = 0;
        for (std::size_t page = 0; page < r.contactsPerPage.size(); ++page) {
            const std::string where = std::to_string(r.contacts) + " contacts, page " + std::to_string(page + 1);
            if (page > 0) {
                ASSERT_LT(at, lines.size()) << where;
                EXPECT_EQ(lines[at++], " ") << where;
            }
            ASSERT_LE(at + 7, lines.size()) << where;
            EXPECT_EQ(lines[at + 2].substr(0, 16), "Seite     : " + std::to_string(page + 1) +
                                                       std::string(4 - std::to_string(page + 1).size(), ' '))
                << where;
            at += 7;
            for (int i = 0; i < r.contactsPerPage[page]; ++i) {
                ++contact;
                totalKm += contact;
                ASSERT_LT(at, lines.size()) << where;
                EXPECT_EQ(lines[at].substr(0, 10), "03.02.1996") << where << ", contact " << contact;
                EXPECT_EQ(std::stoi(lines[at].substr(66)), contact) << where << ", contact " << contact;
                ++at;
            }
        }
        ASSERT_EQ(at + 1, lines.size()) << r.contacts << " contacts";
        char total[16];
        std::snprintf(total, sizeof total, "%7d km", totalKm);
        EXPECT_EQ(lines[at], std::string(56, ' ') + "gesamt: " + total) << r.contacts << " contacts";
    }
}

TEST(ClubLog, LaterPagesCarryTheirNumber) {
    LogRun run({.qsosPerPage = 5});
    run.convert(contestData(56));
    const std::vector<std::string> lines = linesOf(run.log());
    // Page 12 starts after 11 pages of 7 header and 5 contact lines and their separators.
    const std::size_t page12 = 11 * (7 + 5 + 1);
    ASSERT_GT(lines.size(), page12 + 2);
    EXPECT_EQ(lines[page12 + 2], "Seite     : 12" + std::string(3 + 19, ' ') + "Testkontest");
    EXPECT_EQ(lines[page12 + 7].substr(0, 10), "03.02.1996");
}

TEST(ClubLog, EveryContactIsWrittenHoweverManyThereAre) {
    LogRun run;
    std::string data = headerLines;
    const std::string oneKm = "19960203;1403;QQ9YHI;59;1;59;9;SSB;JO40VH;1;1;E;;;\r\n";
    data.reserve(data.size() + 200001 * oneKm.size());
    for (int n = 1; n <= 200001; ++n) data += oneKm;
    run.convert(data);
    const std::string log = run.log();
    EXPECT_EQ(countOf(log, "JO40VH        1\r\n"), 200001);
    EXPECT_NE(log.find(std::string(56, ' ') + "gesamt:  200001 km\r\n"), std::string::npos);
}

TEST(ClubLog, EmptyDataFileGivesHeaderAndTotalOnly) {
    LogRun run;
    run.convert("");
    EXPECT_EQ(testing::readFile(run.dir / "tmp.$$$"), "");
    const std::vector<std::string> lines = linesOf(run.log());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Rufzeichen: " + std::string(15 + 9, ' ') + "Locator:    Wertungsgruppe:  3");
    EXPECT_EQ(lines[2], "Seite     : 1" + std::string(23, ' '));
    EXPECT_EQ(lines[7], std::string(56, ' ') + "gesamt:       0 km");
    // Stage 1's message was cleared away; stage 2 meets the end three times.
    EXPECT_EQ(countOf(run.screenText(), "Datei OB960204.DAT zu Ende"), 3);
}

// A line with more or fewer fields than its record would shift every item
// behind it: the conversion stops in its first stage, and no log is begun.
TEST(ClubLog, WrongFieldCountsStopBeforeTheLog) {
    const std::string c1 = "19950902;1400;QQ2KLM;52;1;55;1;SSB;JO40XP;325;1;E;;;\r\n";
    const std::string c2 = "19950902;1401;QQ8PWS;53;2;59;2;SSB;JO54VC;723;1;E;;;\r\n";
    struct Row {
        const char* name;
        std::string data;
        const char* message;
    };
    const Row rows[] = {
        {"second header line of 20 fields",
         "KOPF;1.41;Testkontest\r\nE;QQ4RTV/P;FF44QQ;a;b;c;d;e;f;1;2;3;4;5;6;7;8;9;10;11\r\n" + c1 + c2,
         "Zeile 2 hat 20 statt 21 Felder!"},
        {"contact line of 16 fields",
         headerLines + c1 + "19950902;1400;QQ2KLM;52;1;55;1;SSB;JO40XP;325;1;E;;;;19950903\r\n" + c2,
         "Zeile 4 hat 16 statt 15 Felder!"},
        {"last contact line of 9 fields", headerLines + c1 + c2 + "19950902;1402;QQ1ABC/P;599;3;579;17;CW;JO31AB\r\n",
         "Zeile 5 hat 9 statt 15 Felder!"},
    };
    for (const Row& r : rows) {
        LogRun run;
        run.convert(r.data);
        EXPECT_EQ(run.stopStatus, exitStatus::errorStop) << r.name;
        EXPECT_NE(run.screenText().find(std::string("Formatfehler: Datei OB960204.DAT, ") + r.message),
                  std::string::npos)
            << r.name << "\n" << run.dump();
        EXPECT_FALSE(std::filesystem::exists(run.dir / "04029603.LOG")) << r.name;
    }
}

TEST(ClubLog, ScreenKeepsTheFirstHeaderAboveTheContactWindow) {
    // 30 contacts scroll the window; a contact line of 86 characters wraps
    // inside it and leaves column 80 alone.
    std::string data = contestData(29) + "19960203;1500;QQ9LONG;59;30;59;1;SSB;JO50JPXXXXXXXXXXXXXXX;30;0;E;;;\r\n";
    LogRun run({.qsosPerPage = 35});
    run.convert(data);
    EXPECT_EQ(run.screen.dump(1, 9),
              "Logbuch 04029603.LOG wird jetzt geschrieben, pse QRX!\n"
              "\n"
              "Rufzeichen: QQ4RTV/P                Locator: FF44QQ   Wertungsgruppe:  3\n" +
                  std::string(54, ' ') + "QRG: 432 MHz\n" + "Seite     : 1                       Testkontest\n" +
                  "\n"
                  "           |  Zeit |              | RST u. QSO Nummer |         | Punkte\n"
                  "Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km\n" +
                  std::string(72, '-') + "\n");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.screen.cell(row, 80), ' ') << "row " << row;
    EXPECT_EQ(run.screen.rowBytes(25), std::string(80, ' '));
    // The window's last rows: the wrapped last contact, an empty line and
    // the end-of-file message, the total, and the cursor's empty row.
    EXPECT_EQ(run.screen.dump(18, 24),
              "03.02.1996   14:29   QQ9ABC         59029     57032     JO50JP       29\n"
              "03.02.1996   15:00   QQ9LONG        59030     59001     JO50JPXXXXXXXXXXXXXXX\n"
              "     30\n"
              "\n"
              "Datei OB960204.DAT zu Ende\n" +
                  std::string(56, ' ') + "gesamt:     465 km\n" + "\n");
}

TEST(ClubLog, ClubLogThatCannotBeWrittenStops) {
    const std::string fileError = "Dateie(n) OB960204.DAT nicht gefunden und/oder %s nicht generierbar!";
    struct Row {
        const char* name;
        const char* target;
        std::string message;
    };
    const Row rows[] = {
        {"missing directory", "nodir/04029603.LOG", fileError},
        {"a directory", "adir", fileError},
#ifndef _WIN32  // a full disk to order: Linux's /dev/full
        {"a full disk", "/dev/full", "Schreibfehler: Datei /dev/full ist nicht vollst\x84ndig geschrieben!"},
#endif
    };
    for (const Row& r : rows) {
        LogRun run({}, r.target);
        std::filesystem::create_directory(run.dir / "adir");
        run.convert(contestData(3));
        EXPECT_EQ(run.stopStatus, exitStatus::errorStop) << r.name;
        std::string message = r.message;
        if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, r.target);
        EXPECT_NE(run.screenText().find(message), std::string::npos) << r.name << "\n" << run.screen.dump();
        EXPECT_FALSE(std::filesystem::exists(run.dir / "nodir")) << r.name;
    }
}

// An EDI file that takes every contact as a record, in its survey and
// where it writes the record lines.
struct RecordsOnlyEdi : EdiFile {
    using EdiFile::EdiFile;
    bool surveyHeld(const HeldContact&) override { return false; }
    bool takesHeldContacts() const override { return false; }
};

// The EDI file as the run makes it, counting the contacts surveyed each
// way (the pass that writes the record lines, where it can).
struct CountingEdi : EdiFile {
    using EdiFile::EdiFile;
    bool surveyHeld(const HeldContact& c) override {
        const bool taken = EdiFile::surveyHeld(c);
        held += taken;
        return taken;
    }
    void survey(const QsoRecord& q) override {
        ++records;
        EdiFile::survey(q);
    }
    int held = 0;
    int records = 0;
};

// What an EDI run leaves: the file (or none), the notices and the stop
// message passed on, the screen, how it ended.
struct EdiOutcome {
    bool written = false;
    std::string edi;
    std::string messages;
    std::string screen;
    int stopStatus = -1;
    EdiSummary summary;
    bool operator==(const EdiOutcome&) const = default;
};

template <class Edi>
EdiOutcome ediOutcomeOf(std::string_view data, const std::function<void(const Edi&)>& look = {},
                        const std::function<void(LogRun&, const std::function<void()>&)>& around = {}) {
    LogRun run({}, "OUT.EDI");
    testing::writeFile(run.dir / "OB960204.DAT", data);
    const EdiHeaderValues station{};
    EdiOutcome outcome;
    run.p.stopMessageSink = [&](std::string_view message) { (outcome.messages += message) += '\n'; };
    const auto whole = [&] {
        run.run([&] {
            splitDataFile(run.p);
            Edi edi(run.p, station);
            RecordOutput* const outputs[] = {&edi};
            writeOutputs(run.p, outputs);
            outcome.summary = edi.summary();
            if (look) look(edi);
        });
    };
    if (around) {
        around(run, whole);
    } else {
        whole();
        outcome.written = std::filesystem::exists(run.dir / "OUT.EDI");
        if (outcome.written) outcome.edi = testing::readFile(run.dir / "OUT.EDI");
    }
    outcome.screen = run.screenText();
    outcome.stopStatus = run.stopStatus;
    return outcome;
}

// A contest of drawn contacts: mostly as a logger writes them, some with a
// field the usual contact never has. Those of `noticed` give a notice or
// leave the mode code out at most; one of `stopping` in contact `stopAt`
// (none for 0) stops the run.
std::string drawnContest(std::mt19937& random, int contacts, int oddEvery, int stopAt) {
    const auto one = [&](std::initializer_list<const char*> choices) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random);
        return std::string(*(choices.begin() + at));
    };
    const auto chance = [&](int every) {
        return every > 0 && std::uniform_int_distribution<int>(1, every)(random) == 1;
    };
    const auto number = [&](int most) { return std::to_string(std::uniform_int_distribution<int>(0, most)(random)); };
    std::string data = headerLines;
    for (int n = 1; n <= contacts; ++n) {
        std::vector<std::string> f = {
            one({"19960203", "19960204", "19960202"}), one({"1400", "1401", "2359", "0000"}),
            "QQ" + number(9) + one({"ABC", "X", "YZ/P", "LONGER/MM"}), one({"59", "599", "57"}), number(99999),
            one({"59", "579", "55"}), number(999), one({"SSB", "CW", "FM", ""}), one({"JO40VH", "JN58TD", "IO91WM"}),
            number(999999), one({"0", "1"}), one({"E", ""}), one({"", "QSL via Buero"}), "", ""};
        if (chance(oddEvery)) {
            const std::size_t field = std::uniform_int_distribution<std::size_t>(0, f.size() - 1)(random);
            const std::string noticed[15][4] = {
                {"19960203", "19960203", "19960203", "19960203"},
                {"1402", "1402", "1402", "1402"},
                {"QQ\x81X", "QQ5ABCDEFGHIJKLMNOP", " QQ6X", "\"QQ7X\""},
                {"", " 59", "59.0", "12345678"},
                {"1e3", "&H10", "99999999", "00000001"},
                {"", "0", "5.", "\"57\""},
                {" ", "016777217", "1", "2"},
                {"mode", "S S B", "RTTY", "\"CW\""},
                {"JO4\x94", "", "JO40VHJO40VHJO40VH", " JO40VH"},
                {"", "80.4", "0000080", "80.5"},
                {"x", "1.5", "\"1\"", ""},
                {"E E", "\xE1", "\"", "a,b"},
                {"t, 13", "  ", "\"q\"", "\x01"},
                {"x", "  x  ", "\"\"", ","},
                {"t 15", "\"", " ", "z"},
            };
            f[field] = noticed[field][std::uniform_int_distribution<std::size_t>(0, 3)(random)];
        }
        if (n == stopAt) {
            const std::size_t field = std::uniform_int_distribution<std::size_t>(0, 9)(random);
            const std::string stopping[10] = {"1996023", "14:0", "QQ\x01X", "-1",     "5.5",
                                              "59e9",    "1.25", "",         "JO\x7F", "1234567"};
            f[field] = stopping[field];
            if (field == 7) f[5] = "-3";
        }
        for (std::size_t k = 0; k < f.size(); ++k) data += (k > 0 ? ";" : "") + f[k];
        data += "\r\n";
    }
    return data;
}

// The survey and the record lines that take the held contacts as their
// lines lie count, check and write them as the records do: the same EDI
// file, the same stops at the same lines, the same notices, over drawn
// contests of every mixture. Where contacts read as records follow held
// ones, the record keeps no item of a contact before.
TEST(EdiSurvey, HeldContactsCountAsTheirRecordsDo) {
    std::mt19937 random(1996);
    for (const int oddEvery : {0, 2, 10, 200}) {
        for (const bool stops : {false, true}) {
            for (int draw = 0; draw < 4; ++draw) {
                const int stopAt = stops ? std::uniform_int_distribution<int>(300, 600)(random) : 0;
                const std::string data = drawnContest(random, 600, oddEvery, stopAt);
                int heldLines = 0, recordLines = 0;
                const EdiOutcome heldWay = ediOutcomeOf<CountingEdi>(data, [&](const CountingEdi& edi) {
                    heldLines = edi.held;
                    recordLines = edi.records;
                });
                const EdiOutcome records = ediOutcomeOf<RecordsOnlyEdi>(data);
                EXPECT_EQ(heldWay, records) << "odd every " << oddEvery << ", stop at " << stopAt;
                if (!stops && oddEvery == 10) {
                    // Both ways, one after the other, in one file.
                    EXPECT_GT(heldLines, 0);
                    EXPECT_GT(recordLines, 0);
                }
                if (stops) {
                    EXPECT_NE(heldWay.messages.find("Formatfehler"), std::string::npos) << heldWay.screen;
                } else if (oddEvery != 2) {
                    EXPECT_TRUE(heldWay.written) << heldWay.screen;
                }
            }
        }
    }
}

#ifndef _WIN32
// The EDI run into a pipe, which takes the bytes as they come: the record
// lines go in a pass of their own, behind the header. What the pipe gets
// counts as the file written.
EdiOutcome ediOutcomeThroughAPipe(std::string_view data) {
    std::string received;
    EdiOutcome outcome = ediOutcomeOf<EdiFile>(data, {}, [&](LogRun& r, const std::function<void()>& whole) {
        const std::filesystem::path pipe = r.dir / "OUT.EDI";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        // A writer of our own keeps the pipe open until the run is over, so
        // that the program finds a reader and the reader no early end.
        const int keep = ::open(pipe.c_str(), O_RDWR);
        const int in = ::open(pipe.c_str(), O_RDONLY);
        ASSERT_GE(keep, 0);
        ASSERT_GE(in, 0);
        std::thread reader([&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
                received.append(buffer, static_cast<std::size_t>(n));
        });
        whole();
        ::close(keep);
        reader.join();
        ::close(in);
    });
    outcome.written = !received.empty();
    outcome.edi = received;
    return outcome;
}

// The record lines that the survey writes into the new file, with the
// header then put in front of them, are those that a pass of their own
// writes behind the header: over drawn contests with stops and without,
// with item 8 no mode word in some contact (the lines written are dropped
// there) or in the last one only, and of more lines than go over at once.
TEST(EdiSurvey, TheLinesWrittenInTheSurveyAreThoseOfAPassOfTheirOwn) {
    std::mt19937 random(2026);
    for (const int contacts : {600, 4000}) {
        for (const int oddEvery : {0, 10}) {
            for (const bool stops : {false, true}) {
                const int stopAt = stops ? std::uniform_int_distribution<int>(contacts / 2, contacts)(random) : 0;
                std::string data = drawnContest(random, contacts, oddEvery, stopAt);
                if (oddEvery == 0 && !stops) {
                    // The last contact's item 8: no mode word.
                    const std::size_t last = data.rfind("\r\n", data.size() - 3) + 2;
                    std::size_t field8 = last;
                    for (int k = 0; k < 7; ++k) field8 = data.find(';', field8) + 1;
                    data.insert(field8, "mode");
                }
                SCOPED_TRACE(std::to_string(contacts) + " contacts, odd every " + std::to_string(oddEvery) +
                             ", stop at " + std::to_string(stopAt));
                EdiOutcome intoTheFile = ediOutcomeOf<EdiFile>(data);
                EdiOutcome throughAPipe = ediOutcomeThroughAPipe(data);
                // The screen tells of the end of the data after each pass; the
                // notices and the stops are the messages passed on.
                intoTheFile.screen = throughAPipe.screen = "";
                EXPECT_TRUE(intoTheFile == throughAPipe) << intoTheFile.messages << "\n" << throughAPipe.messages;
                EXPECT_EQ(intoTheFile.written, !stops);
                if (contacts == 4000 && !stops) {
                    EXPECT_GT(intoTheFile.edi.size(), 2u * 64 * 1024);
                }
                if (oddEvery == 0 && !stops) {
                    EXPECT_FALSE(intoTheFile.summary.modeWords);
                }
            }
        }
    }
}
#endif

}  // namespace
}  // namespace veldris
