// What the program does with bad input, run by run with piped keys: each row
// is one line of the README's bad-input table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <string>

#include "piped_run.h"
#include "support/pipe_wait.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

// The same keys go to each program run of these tests, so a difference in outcome comes from the
// files and the arguments alone.
const std::string keys = "\r3\r35\rn0";  // help screen, group 3, 35 per page, no form feed, margin 0

// Puts both names in single quotes, so that the shell passes tmp.$$$ on as it stands instead of
// putting its process number in place of "$$". A name must therefore hold no single quote itself.
PipedRun runPiped(const fs::path& dir, const std::string& source, const std::string& target) {
    // The qualified name picks the function of piped_run.h. An unqualified call with these three
    // arguments would find this function first and call itself without end.
    return testing::runPiped(dir, "'" + source + "' '" + target + "'", keys);
}

std::string sample() { return readFile(sourcePath("data/OB960204.DAT")); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in, so `to` may contain `from`: "\r\n" to
    // "\r\r\n" and ";CW;" to ";CW;CW;" each replace a place once. `from` must not be empty, as an
    // empty text is found at each place again.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Every line of a club log ends in CR LF, and the log ends with its total.
void expectWholeLog(const std::string& log) {
    // The next check takes size() - 2, which would wrap round for a shorter log. A failed ASSERT
    // leaves only this helper; the calling test goes on with its next check.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_NE(log.find("gesamt: "), std::string::npos);
    std::size_t start = 0;
    // Goes from LF to LF with `start` at the first byte of the current line. A line must have at
    // least one byte before its LF, and the last of them must be CR: an empty line "\r\n" passes,
    // a second LF directly behind the first does not.
    for (std::size_t lf = log.find('\n'); lf != std::string::npos; lf = log.find('\n', start)) {
        EXPECT_GT(lf, start);
        EXPECT_EQ(log[lf - 1], '\r') << "a line end without CR at byte " << lf;
        start = lf + 1;
    }
}

const std::string header =
    "KOPF;1.41;Test\r\n"
    "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";

// A contact line of 15 fields, the last three empty, with `km` as the tenth. The text goes in
// unchecked, so that a row can give any odd distance; a ";" in it would change the count of
// fields.
std::string contact(const std::string& km) {
    return "19960203;1403;QQ9YHI;59;1;59;9;SSB;JO40VH;" + km + ";1;E;;;\r\n";
}

// The program must find out that the source cannot be opened before it touches its outputs. Both
// tmp.$$$ and the log exist beforehand with known bytes, so an early truncation of either would
// show.
TEST(BadInput, SourcesThatCannotBeReadStopBeforeAnythingIsWritten) {
    struct Row {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string source;
    };
    const std::vector<Row> rows = {
        {"a missing file", [](const fs::path&) {}, "FEHLT.DAT"},
        {"a directory", [](const fs::path& d) { fs::create_directory(d / "DIR.DAT"); }, "DIR.DAT"},
        {"a missing directory", [](const fs::path&) {}, "fehlt/OB.DAT"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        // Run before the other files are written; only the directory row makes anything, and the
        // other two rows rely on the name not being there.
        row.make(dir.path());
        writeFile(dir / "tmp.$$$", "earlier run\r\n");
        writeFile(dir / "OLD.LOG", "earlier log\r\n");
        const PipedRun r = runPiped(dir.path(), row.source, "OLD.LOG");
        EXPECT_EQ(r.status, 1) << row.name;
        // One message serves for an unreadable source and for a target that cannot be made, so it
        // names both files; the test of the targets below expects the same words.
        EXPECT_NE(r.transcript.find("Dateie(n) " + row.source + " nicht gefunden und/oder OLD.LOG nicht generierbar!"),
                  std::string::npos) << row.name << "\n" << r.transcript;
        EXPECT_EQ(readFile(dir / "tmp.$$$"), "earlier run\r\n") << row.name;
        EXPECT_EQ(readFile(dir / "OLD.LOG"), "earlier log\r\n") << row.name;
    }
}

TEST(BadInput, TargetsThatCannotBeWrittenStopWithAMessage) {
    struct Row {
        std::string name;
        std::string target;
        std::string message;
    };
    // The first two targets fail when they are opened. /dev/full opens without an error and fails
    // each write with "no space left", so it reaches the other message, the one for an incomplete
    // file.
    const std::vector<Row> rows = {
        {"a missing directory", "fehlt/X.LOG", "Dateie(n) OB.DAT nicht gefunden und/oder fehlt/X.LOG nicht generierbar!"},
        {"a directory", "DIR.LOG", "Dateie(n) OB.DAT nicht gefunden und/oder DIR.LOG nicht generierbar!"},
        {"a full disk", "/dev/full", "Schreibfehler: Datei /dev/full ist nicht vollständig geschrieben!"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        fs::create_directory(dir / "DIR.LOG");
        const PipedRun r = runPiped(dir.path(), "OB.DAT", row.target);
        EXPECT_EQ(r.status, 1) << row.name;
        EXPECT_NE(r.transcript.find(row.message), std::string::npos) << row.name << "\n" << r.transcript;
        // The closing line belongs to runs that reach their end and to the refusals with the usage
        // status; a run stopped by a file error must not show it.
        EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos) << row.name;
    }
}

// Odd values in lines with the right count of fields are no error: the run ends with status 0 and
// a complete log. Each row checks a piece of the log that shows how the value was read.
TEST(BadInput, OddDataGivesAWholeLog) {
    struct Row {
        std::string name;
        std::string data;
        std::string logHas;  // a text the log holds, when it matters
    };
    // A report and its serial number are shown joined, the serial with three digits: 59 and 1 give
    // "59001", while "5 9" is read as 5 and gives "5001". The distance 1E99999 becomes the largest
    // single-precision value, whose 18 digits 340282346638528860 are filled up with 21 zeros
    // behind the "%" of a field too narrow for it. Where a second contact of 7 km follows, the
    // expected text runs on into its line, which shows that the unread rest of the field before
    // was dropped.
    const std::vector<Row> rows = {
        {"an empty file", "", "                                                        gesamt:       0 km\r\n"},
        {"a distance of 1E99999", header + contact("1E99999"), "%340282346638528860000000000000000000000\r\n"},
        {"a distance of &HFFFFFFFF", header + contact("&HFFFFFFFF"), "JO40VH        0\r\n"},
        {"a distance of NaN", header + contact("NaN"), "JO40VH        0\r\n"},
        // A comma is text: shown where the log shows the field, and a number
        // ends at it.
        {"a comma in a call sign", header + replaceAll(contact("80"), "QQ9YHI", "QQ9,YHI"),
         "   QQ9,YHI        59001     59009     JO40VH       80\r\n"},
        {"a distance of 12,5", header + contact("12,5") + contact("7"),
         "JO40VH       12\r\n03.02.1996   14:03   QQ9YHI         59001     59009     JO40VH        7\r\n"},
        // A number is read up to a blank and for at most 255 bytes; the rest
        // of its field must not become the next contact's first item.
        {"a distance of 12 34", header + contact("12 34") + contact("7"),
         "JO40VH       12\r\n03.02.1996   14:03   QQ9YHI         59001     59009     JO40VH        7\r\n"},
        {"a distance of 300 digits", header + contact(std::string(300, '1')) + contact("7"),
         "00000\r\n03.02.1996   14:03   QQ9YHI         59001     59009     JO40VH        7\r\n"},
        {"a report of 5 9", header + replaceAll(contact("80"), ";59;1;", ";5 9;1;") + contact("7"),
         "   QQ9YHI         5001      59009     JO40VH       80\r\n03.02.1996   14:03   QQ9YHI         59001     59009     JO40VH        7\r\n"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", row.data);
        const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
        // Only the first 2000 characters are shown, to keep the report of a failed run readable.
        EXPECT_EQ(r.status, 0) << row.name << "\n" << r.transcript.substr(0, 2000);
        const std::string log = readFile(dir / "X.LOG");
        expectWholeLog(log);
        if (!row.logHas.empty()) {
            EXPECT_NE(log.find(row.logHas), std::string::npos) << row.name << "\n" << log;
        }
        EXPECT_NE(r.transcript.find("Ende VELDRIS"), std::string::npos) << row.name;
    }
}

// These changes to the file must not change a single byte of the log, so each row is compared with
// the whole stored log of the sample.
TEST(BadInput, LineEndsOfEveryKindCommasAndAnEndByteGiveTheSampleLog) {
    const std::string data = sample();
    const std::string expected = readFile(sourcePath("data/04029603.LOG"));
    struct Row {
        std::string name;
        std::string data;
    };
    // In the mixed row the contact lines without a remark end in LF alone and a line ending in the
    // five zeros in CR alone; other lines keep CR LF. The remarks put in keep the count of 15
    // fields, and the quotes in them are plain text because none stands at the start of its line.
    // The contact behind 0x1A has 999 km, which would change the total if it were read.
    const std::vector<Row> rows = {
        {"CR-only line ends", replaceAll(data, "\r\n", "\r")},
        {"LF-only line ends", replaceAll(data, "\r\n", "\n")},
        {"mixed line ends", replaceAll(replaceAll(data, ";E;;;\r\n", ";E;;;\n"), ";0;0;0;0;0\r\n", ";0;0;0;0;0\r")},
        {"commas in the address and in every remark",
         replaceAll(replaceAll(data, "Bergstr. 12;", "Bergstr. 12, Hinterhaus;"), ";E;;;\r\n",
                    ";E;Tnx, QSL via Buero;,;\r\n")},
        {"double quotes in a remark", replaceAll(data, ";E;;;\r\n", ";E; \"Tnx\" sagt er;\"a,b\";\"\r\n")},
        {"0x1A behind the data, then garbage", data + "\x1A" + "19960204;0000;QQ0XX;59;1;59;1;SSB;JO00AA;999;1;E;;;\r\n"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        writeFile(dir / "OB.DAT", row.data);
        const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
        EXPECT_EQ(r.status, 0) << row.name;
        EXPECT_EQ(readFile(dir / "X.LOG"), expected) << row.name;
    }
}

// Line `n` (from 1) of a data file with CR LF line ends, without its line end.
std::string lineOf(const std::string& data, int n) {
    // Steps over n - 1 line ends of two bytes each; for n = 1 the start stays 0. Line `n` must
    // exist and end in CR LF, because a search that finds nothing gives npos, and npos + 2 wraps
    // round to 1.
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) start = data.find("\r\n", start) + 2;
    return data.substr(start, data.find("\r\n", start) - start);
}

// The data file with line `n` in place of its own.
std::string withLine(const std::string& data, int n, const std::string& line) {
    // The tail begins at the old line's own CR LF, so `line` is given without a line end and the
    // lines behind it keep their numbers.
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) start = data.find("\r\n", start) + 2;
    return data.substr(0, start) + line + data.substr(data.find("\r\n", start));
}

// The data file with `lines` put in before line `n`.
std::string withLinesBefore(const std::string& data, int n, const std::string& lines) {
    // Unlike withLine, nothing is taken out: `lines` must bring its own line ends, and line `n`
    // moves down by as many lines as are put in.
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) start = data.find("\r\n", start) + 2;
    return data.substr(0, start) + lines + data.substr(start);
}

// Each line of the data file with `;` put behind it until it has `fields` fields.
std::string paddedTo(const std::string& data, int fields) {
    // The fields of a line are its ";" plus one: a contact line with 14 of them has 15 fields and
    // gets 7 more to reach 22, the head line of 3 fields gets 19. A line that already has enough
    // is copied unchanged. The data must end in CR LF, so that `start` lands exactly on
    // data.size() and the loop ends.
    std::string padded;
    for (std::size_t start = 0; start < data.size();) {
        const std::size_t end = data.find("\r\n", start);
        std::string line = data.substr(start, end - start);
        for (auto n = std::count(line.begin(), line.end(), ';') + 1; n < fields; ++n) line += ';';
        padded += line + "\r\n";
        start = end + 2;
    }
    return padded;
}

// Damaged data files, each beside the clean file whose log it must give, or
// beside the line that the stop names: a damaged line gives either the log
// of the file as it was meant, or no log at all, never one whose contacts
// are shifted.
TEST(BadInput, DamagedLinesGiveTheCleanLogOrStopNamingTheLine) {
    const std::string data = sample();
    const std::string line212 = lineOf(data, 212);  // 19960204;0732;QQ0BEK/P;559;210;599;62;CW;JO50MK;29;0;E;;;
    const std::string line213 = lineOf(data, 213);
    // A fixed seed, and the standard fixes the sequence of this generator, so the binary file has
    // the same bytes in each run.
    std::mt19937 random(1996);
    std::string binary(20000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    binary[0] = 'x';
    // One date and 499 numbers behind it make the 500 fields that the message must count.
    std::string manyFields = "19960203";
    for (int i = 0; i < 499; ++i) manyFields.append(";").append(std::to_string(i));

    const std::string fields = " statt 15 Felder!";
    struct Row {
        std::string name;
        std::string data;
        std::string clean;  // the file whose log it gives; empty: it stops
        int line = 0;       // the line the stop names
        std::string message = {};
        // Needed where lines are counted that give no record. With -1 the test takes line - 1,
        // which holds when each line before the damaged one is a record.
        int records = -1;   // written to tmp.$$$ before the stop, when not line - 1
    };
    const std::vector<Row> rows = {
        // Lines that hold nothing are passed over.
        {"an empty line in the middle", withLinesBefore(data, 100, "\r\n"), data},
        {"a line of blanks and TABs", withLinesBefore(data, 100, "  \t \r\n"), data},
        {"CR CR LF line ends", replaceAll(data, "\r\n", "\r\r\n"), data},
        {"LF CR line ends", replaceAll(data, "\r\n", "\n\r"), data},
        {"empty lines at the end", data + "\r\n\r\n \r\n", data},
        // Empty fields past the record's end are dropped.
        {"a ; behind every line", replaceAll(data, "\r\n", ";\r\n"), data},
        {"every line padded to 22 fields", paddedTo(data, 22), data},
        // A number field is the number it begins with.
        {"a report of 5 9\"", withLine(data, 212, replaceAll(line212, ";559;", ";5 9\";")),
         withLine(data, 212, replaceAll(line212, ";559;", ";5;"))},
        {"a distance of 2 9 and a TAB in a quoted line", withLine(data, 212, "\"" + replaceAll(line212, ";29;", ";2 9\t;") + "\""),
         withLine(data, 212, replaceAll(line212, ";29;", ";2;"))},
        // Every other count of fields stops.
        {"a head line of 2 fields", withLine(data, 1, "KOPF;1.41"), "", 1, " hat 2 statt 3 Felder!"},
        {"a head line of 4 fields", withLine(data, 1, lineOf(data, 1) + ";x"), "", 1, " hat 4 statt 3 Felder!"},
        {"a station line of 20 fields", withLine(data, 2, replaceAll(lineOf(data, 2), ";0;0;0;0;0", ";0;0;0;0")), "",
         2, " hat 20 statt 21 Felder!"},
        {"a station line of 22 fields", withLine(data, 2, lineOf(data, 2) + ";0"), "", 2, " hat 22 statt 21 Felder!"},
        {"a contact line of 14 fields", withLine(data, 212, replaceAll(line212, ";CW;", ";")), "", 212, " hat 14" + fields},
        {"a contact line of 16 fields", withLine(data, 212, line212 + ";x"), "", 212, " hat 16" + fields},
        // Its last field is empty, as a ; too many would be: the fields
        // shifted show the field put in.
        {"a field put in before the locator", withLine(data, 212, replaceAll(line212, ";CW;", ";CW;CW;")), "", 212,
         " hat 16" + fields},
        {"a line of 500 fields", withLine(data, 3, manyFields), "", 3, " hat 500" + fields},
        // Lines are counted as an editor counts them.
        {"a bad line behind an empty line", withLinesBefore(withLine(data, 212, line212 + ";x"), 100, "\r\n"), "", 213,
         " hat 16" + fields, 211},
        {"a bad line in a file of CR CR LF line ends", replaceAll(withLine(data, 212, line212 + ";x"), "\r\n", "\r\r\n"),
         "", 423, " hat 16" + fields, 211},
        {"a bad line in a file of lone LF line ends", replaceAll(withLine(data, 212, line212 + ";x"), "\r\n", "\n"), "",
         212, " hat 16" + fields, 211},
        // A file cut inside its last line.
        {"the last line cut", data.substr(0, data.size() - 11), "", 289, " ist abgeschnitten: 10" + fields},
        {"0x1A inside a line", withLine(data, 212, replaceAll(line212, "QQ0BEK/P", "QQ0\x1A" "BEK/P")), "", 212,
         " hat ein Dateiendezeichen (Strg+Z) mitten in der Zeile!"},
        // A quoted line text is a whole line.
        {"a quoted line closed on the next line",
         withLine(withLine(data, 212, "\"" + line212), 213, line213 + "\""), "", 212,
         " hat ein Anführungszeichen, das erst in Zeile 213 geschlossen wird!"},
        {"a quoted first field", withLine(data, 212, "\"19960204\"" + line212.substr(8)), "", 212,
         " hat Zeichen hinter dem schließenden Anführungszeichen!"},
        {"a comma behind the closing quote", withLine(data, 212, "\"" + line212 + "\","), "", 212,
         " hat Zeichen hinter dem schließenden Anführungszeichen!"},
        {"a stray double quote", withLine(data, 212, "\"" + line212), "", 212,
         " hat ein Anführungszeichen ohne Gegenstück!"},
        // Cut at the longest text, its later fields would be lost.
        {"a line of 100 000 bytes", withLine(data, 5, std::string(100000, 'x')), "", 5,
         " hat mehr als 32750 Zeichen!"},
        {"a remark of 40 000 bytes", withLine(data, 212, line212 + std::string(40000, 'r')), "", 212,
         " hat mehr als 32750 Zeichen!"},
        {"a quoted line of 40 000 bytes", withLine(data, 7, "\"" + std::string(40000, 'q') + "\""), "", 7,
         " hat mehr als 32750 Zeichen!"},
        {"a binary file", binary, "", 1, " "},
    };
    const std::string sampleLog = readFile(sourcePath("data/04029603.LOG"));
    // A clean run of the sample supplies the complete tmp.$$$. Its beginning is what each stopped
    // run below must have left behind.
    TempDir sampleDir;
    writeFile(sampleDir / "OB.DAT", data);
    ASSERT_EQ(runPiped(sampleDir.path(), "OB.DAT", "X.LOG").status, 0);
    const std::string sampleTmp = readFile(sampleDir / "tmp.$$$");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "OB.DAT", row.data);
        writeFile(dir / "X.LOG", "earlier log\r\n");
        const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
        if (!row.clean.empty()) {
            std::string cleanLog = sampleLog;
            // A row whose clean file is the sample itself is compared with the stored log; for
            // another clean file the program first makes the log to compare with.
            if (row.clean != data) {
                TempDir cleanDir;
                writeFile(cleanDir / "OB.DAT", row.clean);
                ASSERT_EQ(runPiped(cleanDir.path(), "OB.DAT", "X.LOG").status, 0);
                cleanLog = readFile(cleanDir / "X.LOG");
                // The clean file's value must show in the log. If its log were the same as the
                // sample's, the comparison below would pass even if the damaged number had been
                // read as the original one.
                EXPECT_NE(cleanLog, sampleLog);
            }
            EXPECT_EQ(r.status, 0) << r.transcript.substr(0, 2000);
            // Compared inside EXPECT_TRUE, so that a failure prints this short text and not two
            // whole logs.
            EXPECT_TRUE(readFile(dir / "X.LOG") == cleanLog) << "not the clean file's log";
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // The line feed in front demands that the message begins a line of its own. The binary
        // file's row gives only a blank as its message: any cause will do, but the blank keeps
        // "Zeile 1" from matching "Zeile 10".
        const std::string message =
            "\nFormatfehler: Datei OB.DAT, Zeile " + std::to_string(row.line) + row.message;
        EXPECT_NE(r.transcript.find(message), std::string::npos) << r.transcript.substr(0, 2000);
        EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos);
        EXPECT_TRUE(readFile(dir / "X.LOG") == "earlier log\r\n") << "the earlier log is gone";
        // The records before the damaged line, whole, as the clean file has them.
        std::size_t end = 0;
        for (int k = 0; k < (row.records >= 0 ? row.records : row.line - 1); ++k) end = sampleTmp.find("\r\n", end) + 2;
        EXPECT_TRUE(readFile(dir / "tmp.$$$") == sampleTmp.substr(0, end)) << "tmp.$$$ is not the records before the stop";
    }
}

TEST(BadInput, AReadErrorStopsAndWritesNoLog) {
    TempDir dir;
    writeFile(dir / "OLD.LOG", "earlier log\r\n");
    // Reading this file from its start fails with EIO: nothing is mapped there.
    const PipedRun r = runPiped(dir.path(), "/proc/self/mem", "OLD.LOG");
    EXPECT_EQ(r.status, 1);
    // The source can be opened and only reading it fails, so the message is the one for an
    // incomplete read and not the one for a file not found. An empty result must not pass for an
    // empty data file, which would give a log with a total of 0 km.
    EXPECT_NE(r.transcript.find("\nLesefehler: Datei /proc/self/mem ist nicht vollständig gelesen!\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos);
    EXPECT_EQ(readFile(dir / "OLD.LOG"), "earlier log\r\n");
}

TEST(BadInput, AnEndByteInTheMiddleEndsTheData) {
    const std::string data = sample();
    // The cut lies at the start of a contact line, so 0x1A stands between two records and ends the
    // data quietly. Inside a line the same byte stops the run, as a row of the damaged lines
    // shows.
    const std::size_t cut = data.find("19960203;1419");
    TempDir dir;
    writeFile(dir / "OB.DAT", data.substr(0, cut) + "\x1A" + data.substr(cut));
    writeFile(dir / "CUT.DAT", data.substr(0, cut));
    ASSERT_EQ(runPiped(dir.path(), "OB.DAT", "X.LOG").status, 0);
    ASSERT_EQ(runPiped(dir.path(), "CUT.DAT", "CUT.LOG").status, 0);
    EXPECT_EQ(readFile(dir / "X.LOG"), readFile(dir / "CUT.LOG"));
    // The fixed total of the contacts before the cut makes sure that the two equal logs are also
    // the right ones, and not, say, both empty.
    EXPECT_NE(readFile(dir / "X.LOG").find("gesamt:     477 km"), std::string::npos);
}

// Every file of a directory with its content, but the run's keys and transcript.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The test's own runner puts these two files into the directory, so they would differ
        // after each run.
        if (name == "keys.in" || name == "run.txt") continue;
        // The link is asked about first and without following it, because status() and readFile
        // would go through to the file behind it. The "-> " entry shows when a link was replaced
        // by a file, even one of the same content.
        if (fs::is_symlink(e.symlink_status()))
            files[name] = "-> " + fs::read_symlink(e.path()).string();
        else
            files[name] = fs::is_directory(e.status()) ? "<dir>" : readFile(e.path());
    }
    return files;
}

TEST(BadInput, TargetsThatWouldReplaceAFileThatMustStayAreRefusedBeforeAnyWrite) {
    // "%t" and "%s" stand for the target and the source of the row and are filled in before the
    // message is looked for.
    const std::string dataFile = "Zieldatei %t nicht erlaubt: .DAT ist die Endung der Quelldateien!";
    const std::string theSource = "Zieldatei %t nicht erlaubt: sie ist die Quelldatei %s!";
    const std::string theIntermediate = "Zieldatei %t nicht erlaubt: sie ist die Zwischendatei tmp.$$$!";
    struct Row {
        std::string name;
        std::string source, target;
        std::string message;
    };
    // The rule for the ending .DAT answers first, even when the target is the source itself. The
    // rows for theSource therefore use targets with other endings: links named .LOG, and
    // contest.txt, which is refused under CONTEST.TXT although a file system may keep the two
    // apart. For a link the ending of the file it leads to counts, and a second line of the
    // message names that file.
    const std::vector<Row> rows = {
        {"the same name", "OB960204.DAT", "OB960204.DAT", dataFile},
        {"swapped names", "04029603.LOG", "OB960204.DAT", dataFile},
        {"another data file, in lower case", "OB960204.DAT", "ob960205.dat", dataFile},
        {"a hard link to the source", "OB960204.DAT", "hard.LOG", theSource},
        {"a symbolic link to the source", "OB960204.DAT", "soft.LOG", theSource},
        {"the source's name in another case", "contest.txt", "CONTEST.TXT", theSource},
        {"the source through another path", "OB960204.DAT", "sub/../OB960204.DAT", dataFile},
        {"the intermediate file", "OB960204.DAT", "tmp.$$$", theIntermediate},
        {"a hard link to the intermediate file", "OB960204.DAT", "tmp.LOG", theIntermediate},
        {"the intermediate file as the source", "tmp.$$$", "X.LOG", "Quelldatei %s nicht erlaubt: sie ist die Zwischendatei tmp.$$$!"},
        // The file a link leads to is the one replaced.
        {"a link to another data file", "OB960204.DAT", "other.LOG", dataFile + "\nZieldatei other.LOG: Verweis auf ob960205.dat"},
        {"a chain of links to a data file elsewhere", "OB960204.DAT", "chain.LOG",
         dataFile + "\nZieldatei chain.LOG: Verweis auf sub/OLD.DAT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "OB960204.DAT", sample());
        writeFile(dir / "ob960205.dat", "another contest\r\n");
        writeFile(dir / "contest.txt", sample());
        writeFile(dir / "04029603.LOG", "the log of the contest\r\n");
        writeFile(dir / "tmp.$$$", "KOPF;1.41;earlier run\r\n");
        fs::create_directory(dir / "sub");
        // A hard link has nothing in its name or type that leads back to the source; only the
        // identity of the file tells that the two are one.
        fs::create_hard_link(dir / "OB960204.DAT", dir / "hard.LOG");
        fs::create_symlink("OB960204.DAT", dir / "soft.LOG");
        fs::create_hard_link(dir / "tmp.$$$", dir / "tmp.LOG");
        writeFile(dir / "sub" / "OLD.DAT", "an old contest\r\n");
        fs::create_symlink("ob960205.dat", dir / "other.LOG");
        // A link's relative target counts from the link's own directory. So chain.LOG leads to
        // sub/old.LOG and from there to sub/OLD.DAT, the name the message must give.
        fs::create_symlink("OLD.DAT", dir / "sub" / "old.LOG");
        fs::create_symlink("sub/old.LOG", dir / "chain.LOG");
        const auto before = filesIn(dir.path());
        const PipedRun r = runPiped(dir.path(), row.source, row.target);
        EXPECT_EQ(r.status, 1);
        const std::string message =
            replaceAll(replaceAll(row.message, "%t", row.target), "%s", row.source);
        EXPECT_NE(r.transcript.find(message + "\n"), std::string::npos) << r.transcript;
        EXPECT_EQ(r.transcript.find("QRX"), std::string::npos);
        EXPECT_EQ(r.transcript.find("Ende VELDRIS"), std::string::npos);
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

// Here the names themselves are refused, before the files behind them matter: the status is 64
// instead of 1, the closing line follows directly on the message, and the directory stays as it
// was.
TEST(BadInput, NamesThatCannotBeUsedEndWithTheUsageStatus) {
    struct Row {
        std::string name;
        std::string arguments;  // shell-quoted
        std::string message;
    };
    // The arguments are split at the first name: with one name the second is empty, which leaves
    // two blanks in the message, and with three the last two show as one. The euro sign takes
    // three bytes in UTF-8 but gives a single "?". The double quotes around each $(printf ...)
    // keep the line feed or tab inside the one argument.
    const std::vector<Row> rows = {
        {"one name", "OB960204.DAT", "Dateinamen OB960204.DAT und  nicht gültig!"},
        {"three names", "OB960204.DAT X.LOG Y.LOG", "Dateinamen OB960204.DAT und X.LOG Y.LOG nicht gültig!"},
        {"a name of one character", "OB960204.DAT L", "Dateinamen OB960204.DAT und L nicht gültig!"},
        {"a character outside code page 437", "OB960204.DAT 'log€.LOG'",
         "Dateinamen OB960204.DAT und log?.LOG nicht gültig: ? steht für ein Zeichen außerhalb von Codepage 437!"},
        // Written as it stands, the name would hold the glyph of code page
        // 437 at that byte ("a◙b.LOG"): another name than the one typed.
        {"a line feed", "OB960204.DAT \"$(printf 'a\\nb.LOG')\"",
         "Dateinamen OB960204.DAT und a?b.LOG nicht gültig: ? steht für ein Steuerzeichen!"},
        {"an escape sequence in the source", "\"$(printf 'OB\\033[2J.DAT')\" X.LOG",
         "Dateinamen OB?[2J.DAT und X.LOG nicht gültig: ? steht für ein Steuerzeichen!"},
        {"a tab and a delete", "OB960204.DAT \"$(printf 'x\\t\\177.LOG')\"",
         "Dateinamen OB960204.DAT und x??.LOG nicht gültig: ? steht für ein Steuerzeichen!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "OB960204.DAT", sample());
        // This is the name that log€.LOG would turn into if the character were simply left out;
        // the comparison of the directory would show it overwritten.
        writeFile(dir / "log.LOG", "earlier log\r\n");
        const auto before = filesIn(dir.path());
        // Calls the runner directly, since the two-name form would put its own quotes around
        // arguments that are already quoted for the shell.
        const PipedRun r = testing::runPiped(dir.path(), row.arguments, keys);
        EXPECT_EQ(r.status, 64) << r.transcript;
        EXPECT_NE(r.transcript.find(row.message + "\nEnde VELDRIS"), std::string::npos) << r.transcript;
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

// A run with a limit on the size of the files the program writes; the
// transcript goes through a pipe, which the limit does not reach.
PipedRun runWithFileSizeLimit(const fs::path& dir, const std::string& arguments, int blocksOf512) {
    writeFile(dir / "keys.in", keys);
    // The inner parentheses confine the limit to the program. A write past the limit normally ends
    // a process with SIGXFSZ; the empty trap makes the shell ignore the signal, exec hands that
    // on, and the write fails with an error that the program can report. The exit status goes
    // through a file because a pipeline gives the status of its last command, here cat.
    const std::string command = "cd '" + dir.string() + "' && { ( ulimit -f " + std::to_string(blocksOf512) +
                                " && trap '' XFSZ && exec '" + VELDRIS_BINARY + "' " + arguments +
                                " < keys.in 2>&1 ); echo $? > status.txt; } | cat > run.txt";
    PipedRun run;
    // If the shell command itself fails, the result goes back unfilled, without reading a
    // status.txt that may not exist.
    if (std::system(command.c_str()) != 0) return run;
    run.status = std::stoi(readFile(dir / "status.txt"));
    run.transcript = readFile(dir / "run.txt");
    return run;
}

TEST(BadInput, AFullDiskLeavesTheEarlierLogAsItWas) {
    // The sample's tmp.$$$ has about 17 000 bytes and its log about 25 500.
    struct Row {
        std::string name;
        int blocks;
        std::string message;
    };
    // 40 blocks are 20 480 bytes: enough for tmp.$$$ and too few for the log. 8 blocks are 4096
    // bytes, which tmp.$$$ already exceeds.
    const std::vector<Row> rows = {
        {"while the log is written", 40, "Schreibfehler: Datei X.LOG ist nicht vollständig geschrieben!"},
        {"while tmp.$$$ is written", 8, "Schreibfehler: Datei tmp.$$$ ist nicht vollständig geschrieben!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFile(dir / "OB.DAT", sample());
        writeFile(dir / "X.LOG", "earlier log\r\n");
        const PipedRun r = runWithFileSizeLimit(dir.path(), "OB.DAT X.LOG", row.blocks);
        EXPECT_EQ(r.status, 1) << r.transcript;
        EXPECT_NE(r.transcript.find(row.message), std::string::npos) << r.transcript;
        EXPECT_EQ(readFile(dir / "X.LOG"), "earlier log\r\n");
        // A stopped run must also clean up behind itself: no file whose name begins with this
        // prefix may be left in the directory.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with(".veldris-")) << e.path();
    }
}

TEST(BadInput, ALinkNamedLikeTheIntermediateFileIsNotWrittenThrough) {
    TempDir dir;
    TempDir elsewhere;
    writeFile(elsewhere / "secret", "someone else's file\r\n");
    fs::permissions(elsewhere / "secret", fs::perms(0600));
    // The link has the fixed name of the intermediate file and leads out of the directory. The run
    // must still succeed, leave the file behind the link alone, and have a tmp.$$$ of its own in
    // the link's place.
    fs::create_symlink(elsewhere / "secret", dir / "tmp.$$$");
    writeFile(dir / "OB.DAT", sample());
    const PipedRun r = runPiped(dir.path(), "OB.DAT", "X.LOG");
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(readFile(elsewhere / "secret"), "someone else's file\r\n");
    EXPECT_FALSE(fs::is_symlink(dir / "tmp.$$$"));
    EXPECT_EQ(readFile(dir / "X.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

// A contest of `contacts` contacts whose call signs begin with `prefix`.
std::string contest(const std::string& prefix, int contacts) {
    // The same arguments give the same bytes, so a file can be made twice and its runs compared.
    // The serial number goes up with each contact, while call signs repeat after 1000 contacts and
    // distances run from 0 to 699.
    std::string data = header;
    for (int i = 1; i <= contacts; ++i)
        data += "19960203;1403;" + prefix + std::to_string(i % 1000) + ";59;" + std::to_string(i) +
                ";59;9;SSB;JO40VH;" + std::to_string(i % 700) + ";1;E;;;\r\n";
    return data;
}

TEST(BadInput, AFullDiskInTheMiddleOfTheIntermediateFileLeavesItsWholeLines) {
    // tmp.$$$ of this contest spans several blocks of 64 KiB; the disk is
    // full in the middle of the third.
    TempDir whole;
    writeFile(whole / "OB.DAT", contest("QQ3C", 5000));
    ASSERT_EQ(runPiped(whole.path(), "OB.DAT", "X.LOG").status, 0);
    const std::string complete = readFile(whole / "tmp.$$$");
    // Without more than three blocks of 64 KiB the limit set below would not fall in the middle of
    // the file.
    ASSERT_GT(complete.size(), 3u * 64 * 1024);
    TempDir dir;
    writeFile(dir / "OB.DAT", contest("QQ3C", 5000));
    // Two blocks of 64 KiB are 256 units of 512 bytes; 100 more put the limit at 182 272 bytes,
    // about 51 000 bytes into the third block.
    const PipedRun r = runWithFileSizeLimit(dir.path(), "OB.DAT X.LOG", 2 * 64 * 2 + 100);
    EXPECT_EQ(r.status, 1) << r.transcript;
    EXPECT_NE(r.transcript.find("Schreibfehler: Datei tmp.$$$"), std::string::npos) << r.transcript;
    const std::string cut = readFile(dir / "tmp.$$$");
    // The whole lines of the two blocks on the disk: all but the piece of a
    // line that the second ends in.
    EXPECT_GT(cut.size(), 2u * 64 * 1024 - 100);
    EXPECT_LT(cut.size(), 3u * 64 * 1024 + 4096);
    // Together these two checks say that the file was cut exactly between two records: it ends
    // with a line end, and its bytes are those of the undisturbed run up to there.
    EXPECT_TRUE(cut.ends_with("\r\n")) << "tmp.$$$ ends inside a line";
    EXPECT_TRUE(complete.starts_with(cut)) << "tmp.$$$ is not the start of the complete one";
}

TEST(BadInput, TwoRunsAtOnceInOneDirectoryEachWriteTheirOwnLog) {
    // Different call signs and different lengths make a record of the other contest visible in a
    // log. Both runs use the intermediate name tmp.$$$ in the same directory, which is where they
    // could get in each other's way.
    const std::string a = contest("QQ1A", 30000);
    const std::string b = contest("QQ2B", 25000);
    // Each log as a run alone writes it.
    std::string expectedA, expectedB;
    {
        TempDir alone;
        writeFile(alone / "A.DAT", a);
        writeFile(alone / "B.DAT", b);
        ASSERT_EQ(runPiped(alone.path(), "A.DAT", "A.LOG").status, 0);
        ASSERT_EQ(runPiped(alone.path(), "B.DAT", "B.LOG").status, 0);
        expectedA = readFile(alone / "A.LOG");
        expectedB = readFile(alone / "B.LOG");
    }
    TempDir dir;
    writeFile(dir / "A.DAT", a);
    writeFile(dir / "B.DAT", b);
    writeFile(dir / "keys.in", keys);
    const std::string program = std::string("'").append(VELDRIS_BINARY).append("'");
    // Each group runs in the background and opens keys.in itself, so each has its own read
    // position. A plain wait returns 0 whatever the programs returned, so each status goes into a
    // file of its own.
    const std::string command = "cd '" + dir.path().string() + "' && { " + program +
                                " A.DAT A.LOG < keys.in > a.txt; echo $? > a.status; } & { cd '" + dir.path().string() +
                                "' && " + program + " B.DAT B.LOG < keys.in > b.txt; echo $? > b.status; } & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir / "a.status"), "0\n");
    EXPECT_EQ(readFile(dir / "b.status"), "0\n");
    EXPECT_TRUE(readFile(dir / "A.LOG") == expectedA) << "A.LOG differs from the log of a run alone";
    EXPECT_TRUE(readFile(dir / "B.LOG") == expectedB) << "B.LOG differs from the log of a run alone";
}

TEST(BadInput, APipeAsTheDataFileWaitsForItsWriter) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "OB.DAT").c_str(), 0644), 0);
    PipedRun r;
    // Opening a named pipe for reading blocks until someone opens it for writing, so the run needs
    // a thread of its own while this one plays the writer.
    std::thread run([&] { r = runPiped(dir.path(), "OB.DAT", "X.LOG"); });
    // The writer comes late, once the program waits for it.
    const bool waited = testing::waitUntil([&] { return testing::processInWaitsForPipePartner(dir.path()); });
    // Opening the write end releases the program from its open. It is tried even if the wait was
    // not seen, and closing it afterwards gives the program its end of file.
    const int fd = ::open((dir / "OB.DAT").c_str(), O_WRONLY);
    if (fd >= 0) {
        const std::string data = sample();
        EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ::close(fd);
    }
    // The thread is joined before the first ASSERT: leaving the test with a thread still joinable
    // would end the whole test program, and `r` is complete only after the join.
    run.join();
    ASSERT_TRUE(waited) << "the program never waited in the open of the pipe";
    ASSERT_GE(fd, 0) << "the pipe could not be opened for writing";
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(readFile(dir / "X.LOG"), readFile(sourcePath("data/04029603.LOG")));
}

TEST(BadInput, ADataFileThatGrowsWhileItIsReadStops) {
    TempDir dir;
    // The file is made large so that copying it takes long enough to be halted halfway.
    const std::string data = contest("QQ3C", 200000);
    writeFile(dir / "BIG.DAT", data);
    writeFile(dir / "BIG.LOG", "earlier log\r\n");
    writeFile(dir / "keys.in", keys);
    // Started by fork and exec instead of through a shell, because the signals below need the
    // process number of the program itself.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves with _exit, so that it does not flush the buffers or run the exit
        // handlers it inherited from the test program.
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        const int in = ::open("keys.in", O_RDONLY);
        const int out = ::open("run.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(VELDRIS_BINARY, VELDRIS_BINARY, "BIG.DAT", "BIG.LOG", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Stage 1 has begun once the intermediate file grows; the program is
    // halted there while the logger writes one more contact.
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    // As long as tmp.$$$ does not exist, file_size sets `ec` and the loop goes on; a successful
    // call clears it, and a size above 0 then ends the wait. After 60 seconds the test gives up
    // waiting.
    while (fs::file_size(dir / "tmp.$$$", ec) == 0 || ec) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGSTOP);
    // An intermediate file still smaller than the data file is taken as the sign that the copying
    // was halted before its end.
    const bool inTime = fs::file_size(dir / "tmp.$$$", ec) < data.size();
    std::FILE* logger = std::fopen((dir / "BIG.DAT").c_str(), "ab");
    ASSERT_NE(logger, nullptr);
    // A complete and correct contact line, so it is the growth of the file alone that must stop
    // the run, not a format error.
    std::fputs("19960204;0001;QQ0LATE;59;1;59;1;SSB;JO00AA;1;1;E;;;\r\n", logger);
    std::fclose(logger);
    ::kill(pid, SIGCONT);
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Looked at only after waitpid, so that the child is collected even when the halt came too
    // late for the test to mean anything.
    ASSERT_TRUE(inTime) << "stage 1 ended before the data file grew";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string transcript = readFile(dir / "run.txt");
    // The message comes at the end of a long transcript, so a failure shows the last 2000
    // characters rather than the first.
    EXPECT_NE(transcript.find("\nLesefehler: Datei BIG.DAT ist nicht vollständig gelesen!\n"), std::string::npos)
        << transcript.substr(transcript.size() > 2000 ? transcript.size() - 2000 : 0);
    EXPECT_EQ(readFile(dir / "BIG.LOG"), "earlier log\r\n");
}

}  // namespace
}  // namespace veldris::testing
