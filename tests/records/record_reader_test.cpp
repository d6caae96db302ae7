#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "control/record_layout.h"
#include "convert/item_stream.h"
#include "support/program_run.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/numbers.h"

namespace veldris {
namespace {

// Reads records from an intermediate file of the given bytes, written as
// stage 1 leaves it: open as file 3, to be read back from its start.
struct RecordRun : testing::ProgramRun {
    explicit RecordRun(std::string_view bytes) : written(write(bytes)) {}
    bool write(std::string_view bytes) {
        files.openFresh(3, "tmp.$$$");
        files.writeText(3, bytes);
        return true;
    }
    bool written;
    RecordReader reader{p};  // after the file is written
};

TEST(Records, EveryItemIsReadWithItsKind) {
    // Blanks end a number item but not a text item, so a wrong kind would
    // shift every later item.
    RecordRun run(
        "KOPF 1,1.41,Note with blanks\r\n"
        "E F,QQ4RTV/P,JO50JP,t 4,t 5,t 6,t 7,t 8,t 9,10,11,12,13,14,15,16,17,18,19,20,21\r\n"
        "19960203,1403,QQ9YHI,59,1,57,12,mode SSB,JO40VH,80.4,1,t 12,t 13,t 14,t 15\r\n"
        "19960203,1408,QQ1QLJ/P,599,2,579,3\r\n");
    const LogHeader h = run.reader.readLogHeader();
    EXPECT_EQ(h.headerNote, "Note with blanks");
    EXPECT_EQ(h.ownCall, "QQ4RTV/P");
    EXPECT_EQ(h.ownLocator, "JO50JP");

    const QsoRecord* first = run.reader.readQsoRecord();
    ASSERT_NE(first, nullptr);
    const QsoRecord& q = *first;
    EXPECT_EQ(run.p.state.endOfFile, 0);
    EXPECT_EQ(q.date, "19960203");
    EXPECT_EQ(q.time, "1403");
    EXPECT_EQ(q.call, "QQ9YHI");
    EXPECT_EQ(q.reportSent, 59);
    EXPECT_EQ(q.serialSent, 1);
    EXPECT_EQ(q.reportReceived, 57);
    EXPECT_EQ(q.serialReceived, 12);
    EXPECT_EQ(q.text8, "mode SSB");
    EXPECT_EQ(q.locator, "JO40VH");
    EXPECT_FLOAT_EQ(q.km, 80.4f);
    EXPECT_EQ(q.number11, 1);
    EXPECT_EQ(q.text12, "t 12");
    EXPECT_EQ(q.text15, "t 15");

    // An incomplete record: read as far as it goes, the rest keeps the
    // previous contact's values, and the end is reported once.
    EXPECT_EQ(run.reader.readQsoRecord(), nullptr);
    EXPECT_EQ(run.p.state.endOfFile, 1);
    EXPECT_EQ(q.call, "QQ1QLJ/P");
    EXPECT_EQ(q.serialReceived, 3);
    EXPECT_EQ(q.text8, "mode SSB");
    EXPECT_EQ(q.locator, "JO40VH");
    EXPECT_EQ(run.screen.dump(1, 3), "\nDatei  zu Ende\n\n");
}

TEST(Records, HeaderFieldsNotReachedStayEmpty) {
    struct Row {
        const char* bytes;
        const char* note;
        const char* call;
        int endMessages;
    };
    const Row rows[] = {
        {"", "", "", 2},
        {"KOPF,1,Note\r\n", "Note", "", 1},
        {"KOPF,1\r\n", "", "", 2},
        {"KOPF,1,Note\r\nE,QQ4RTV/P\r\n", "Note", "QQ4RTV/P", 1},
    };
    for (const Row& r : rows) {
        RecordRun run(r.bytes);
        const LogHeader h = run.reader.readLogHeader();
        EXPECT_EQ(h.headerNote, r.note) << "'" << r.bytes << "'";
        EXPECT_EQ(h.ownCall, r.call) << "'" << r.bytes << "'";
        EXPECT_EQ(h.ownLocator, "") << "'" << r.bytes << "'";
        int messages = 0;
        for (int row = 1; row <= run.screen.rows(); ++row)
            if (run.screen.rowBytes(row).starts_with("Datei  zu Ende")) ++messages;
        EXPECT_EQ(messages, r.endMessages) << "'" << r.bytes << "'";
    }
}

// A contact's items in their order, each number by its exact value.
std::vector<std::string> itemsOf(const QsoRecord& q) {
    const auto exact = [](float x) {
        char text[32];
        std::snprintf(text, sizeof text, "%a", static_cast<double>(x));
        return std::string(text);
    };
    return {q.date,    q.time,   q.call,  exact(q.reportSent), exact(q.serialSent), exact(q.reportReceived),
            exact(q.serialReceived), q.text8, q.locator, exact(q.km), exact(q.number11), q.text12, q.text13,
            q.text14,  q.text15};
}

// The contacts of an intermediate file as the item reads of their kinds
// give them, one item after the other; at the end of the data the items
// not reached keep the previous contact's values, and that last, partly
// read contact is the last one here.
std::vector<std::vector<std::string>> contactsItemByItem(const testing::TempDir& dir) {
    FileTable files(dir.path().string());
    files.openInput(1, "tmp.$$$");
    InputFile& f = files.input(1);
    std::vector<std::vector<std::string>> contacts;
    std::vector<std::string> items(15);
    try {
        for (const RecordKind kind : {RecordKind::Head, RecordKind::Station})
            for (int item = 1; item <= fieldCount(kind); ++item)
                isNumberItem(kind, item) ? static_cast<void>(readNumberItem(f)) : static_cast<void>(readTextItem(f));
        for (;;) {
            for (int item = 1; item <= 15; ++item) {
                std::string& into = items[static_cast<std::size_t>(item - 1)];
                if (isNumberItem(RecordKind::Contact, item)) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%a", static_cast<double>(readNumberItem(f)));
                    into = text;
                } else {
                    into = readTextItem(f);
                }
            }
            contacts.push_back(items);
        }
    } catch (const Error& e) {
        EXPECT_EQ(e.number, err::inputPastEnd);
    }
    contacts.push_back(items);
    return contacts;
}

// Usual contact lines and lines that are nearly so.
std::vector<std::string> nearlyUsualLines() {
    const std::string usual = "19960203,1403,QQ9YHI,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n";
    return {
        usual,
        "19960203,1404,QQ1QLJ/P,599,20,579,3,CW,JO50HM,379,0,E,\"QSL via Buero\", ,\r\n",
        "19960203,1405,QQ2ABC/MM,5,1234567,5,16777216,FM,JN68RJ,9999999,1,E,,,\r\n",
        "19960203,1406,QQ3ABCDEFGHIJKLM,59,12345678,59,123456789,SSB,JO40VH,80.4,-1,E, , ,x\r\n",
        "19960203,1407,QQ4ABCDEFGHIJKLMN,&H10,1E3, 7,\"8\",SSB,JO40VH,,.5,E,  t 13,\"t, 14\",\"\"\r\n",
        "19960203,1408,QQ5\x81\x01+!,59,5a,59,0007,\"S S B\",JO40VH,80,1,E,,,t 15 with blanks\r\n",
        "19960203,1409,QQ6X,59 ,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1410,QQ7X,59,1,57,12,mode SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1411,QQ8X,59,1,57,12,SSB,JO40VH,80,1,E, ,\r\n",
        "19960203,1412,QQ9X,59,1,57,12,SSB,JO40VH,80,1,E, , , ,\r\n",
        "19960203,1413,QQ0X,59,1\t0,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1414,QQ1Y,59,1,57,12,SSB\n,JO40VH,80,1,E, , ,\r\n",
        "19960203,1415,QQ2Y,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r",
        "19960203,1416,QQ3Y,59,1,57,12,SSB,JO40VH,80,1,E, , ,\n",
        "19960203,1417,\"QQ4Y\"x,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1418,QQ5Y,59,1,57,12,SSB,JO40VH,80,1,E, , ," + std::string(220, 'z') + "\r\n",
        "19960203,1419,QQ6Y,59,1,57,12,SSB,JO40VH,80,1,E, , ," + std::string(200, 'z') + "\r\n",
        usual,
        // The date, the time and the locator as long as before but not
        // alone, or of other lengths, just behind contacts where they had
        // their usual lengths.
        "1996020,1420,QQ8Y,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "199602031,1421,QQ9Y,59,1,57,12,SSB,JO40,80,1,E, , ,\r\n",
        usual,
        "19960203,142,QQ0Z,59,1,57,12,SSB,JO40VHAB,80,1,E, , ,\r\n",
        "19960203,14223,QQ1Z,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        usual,
        "1996+203,1!23,QQ2Z,59,1,57,12,SSB,JO+0VH,80,1,E, , ,\r\n",
        usual,
        "19960203 ,1424,QQ3Z,59,1,57,12,SSB, JO40VH,80,1,E, , ,\r\n",
        usual,
        "19960203,1425 ,QQ4Z,59,1,57,12,SSB,JO40V ,80,1,E, , ,\r\n",
        usual,
        ",,QQ5Z,59,1,57,12,SSB,,80,1,E, , ,\r\n",
        usual,
        "\"19960203\",\"1426\",QQ6Z,59,1,57,12,SSB,\"JO40VH\",80,1,E, , ,\r\n",
        usual,
        "19960203,1427\r\n",
        usual,
        // A byte below the comma inside the date and inside the locator, in
        // lines of 14 items: cut there, each would be a usual line. A line
        // of 16 items behind each brings the records back in step.
        "19960203!1428,QQ7Z,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1429,QQ8Z,59,1,57,12,SSB,JO40VH,80,1,E, , , ,\r\n",
        usual,
        "19960203,1430,QQ9Z,59,1,57,12,SSB,JO40VH!80,1,E, , ,\r\n",
        "19960203,1431,QQ0A,59,1,57,12,SSB,JO40VH,80,1,E, , , ,\r\n",
        usual,
        // Items that the look at a line where it lies takes or leaves: a
        // quoted item among the first ten, numbers of eight and nine digits,
        // a blank alone in a number, texts of 15 and 16 bytes, quotes in
        // the items left around blanks, a comma or nothing; last those that
        // shift the items behind them.
        "19960203,1432,\"QQ1A\",59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1433,QQ2A,59,12345678,57,99999999,SSB,JO40VH,999999,1,E, , ,\r\n",
        "19960203,1434,QQ3A,59,123456789,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1435,QQ4A, ,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1436,QQ5ABCDEFGHIJKL,59,1,57,12,SSBSSBSSBSSBSSB,JO40VH,1234567,1,E, , ,\r\n",
        "19960203,1437,QQ6ABCDEFGHIJKLM,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1438,QQ7A,59,1,57,12,SSB,JO40VH,80,\"1\",\"E E\",\" \",\"\",\"t 15\"\r\n",
        "19960203,1439,QQ8A,59,1,57,12,SSB,JO40VH,80,1,E,\"a,b\", ,\r\n",
        "19960203,1441,QQ0B,59,1,57,12,SSB,JO40VH,80,1,E,\"a\" , ,\r\n",
        "19960203,1443,QQ2B,59,1,57,12,SSB,JO40VH,80,1,E,  , ,\r\n",
        "19960203,1444,QQ3B,59,1,57,12,SSB,JO40VH,80,1,E,\xE1\xFF;;, ,\r\n",
        "19960203,1445,QQ4B,59,1,57,12,SSB,JO40VH,80,1,E, , , \r\n",
        "19960203,1440,QQ9A,59,1,57,12,SSB,JO40VH,80,1,E,\"a\"b, ,\r\n",
        "19960203,1442,QQ1B,59,1,57,12,SSB,JO40VH,80,1,E,\"ab, ,\r\n",
        "19960203,1446,QQ5B,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\r\n",
        usual,
    };
}

// An intermediate file of the lines, over more than one buffer, so that
// lines lie at its end and across it; the data ends inside a contact.
std::string intermediateOf(const std::vector<std::string>& lines) {
    std::string bytes = "KOPF,1.41,Note\r\nE,QQ4RTV/P,JO50JP,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21\r\n";
    while (bytes.size() < 3 * InputFile::bufferSize / 2)
        for (const std::string& line : lines) bytes += line;
    return bytes + "19960203,1420,QQ7Y,59,1,57\r\n";
}

// Usual contact lines, read in one pass, and lines that are nearly so, read
// item by item: every contact must come out as the item reads give it, the
// lines read in one pass, those left to the item reads and those whose
// items the reads shift alike.
TEST(Records, EveryContactAsTheItemReadsGiveIt) {
    const std::string bytes = intermediateOf(nearlyUsualLines());

    testing::ProgramRun run;
    run.files.openFresh(3, "tmp.$$$");
    run.files.writeText(3, bytes);
    RecordReader reader(run.p);
    reader.readLogHeader();
    const std::vector<std::vector<std::string>> expected = contactsItemByItem(run.dir);
    const QsoRecord* record = nullptr;
    std::size_t n = 0;
    while (const QsoRecord* q = reader.readQsoRecord()) {
        ASSERT_LT(n + 1, expected.size());
        ASSERT_EQ(itemsOf(*q), expected[n]) << "contact " << n + 1;
        record = q;
        ++n;
    }
    EXPECT_EQ(n + 1, expected.size());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(itemsOf(*record), expected.back()) << "the contact the data ends in";
}

// The contacts that the reader holds as their lines lie give the items that
// the item reads give, and the reads go on behind them; the others are read
// as records. Most lines of the table are held somewhere in the file, and
// each of the rest is read as a record everywhere. A second pass, which
// takes the lines held in the first up to their line ends, holds and reads
// the same contacts.
TEST(Records, HeldContactsGiveTheItemsTheReadsGive) {
    testing::ProgramRun run;
    run.files.openFresh(3, "tmp.$$$");
    run.files.writeText(3, intermediateOf(nearlyUsualLines()));
    RecordReader reader(run.p);
    const std::vector<std::vector<std::string>> expected = contactsItemByItem(run.dir);
    const auto exact = [](std::string_view digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%a", static_cast<double>(textToNumber(digits)));
        return std::string(text);
    };
    // Whether each contact was held, in the order of the file.
    std::vector<bool> firstPass;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) reader.rewind();
        reader.readLogHeader();
        std::vector<bool> taken;
        std::set<std::string> heldCalls;
        for (std::size_t n = 0;; ++n) {
            if (const HeldContact* c = reader.heldContact()) {
                ASSERT_LT(n + 1, expected.size());
                const std::vector<std::string>& e = expected[n];
                const std::vector<std::string> items = {
                    std::string(c->date),    std::string(c->time), std::string(c->call), exact(c->numbers[0]),
                    exact(c->numbers[1]),    exact(c->numbers[2]), exact(c->numbers[3]), std::string(c->text8),
                    std::string(c->locator), exact(c->km)};
                ASSERT_EQ(items, std::vector<std::string>(e.begin(), e.begin() + 10)) << "contact " << n + 1;
                reader.passHeldContact();
                heldCalls.insert(e[2]);
                taken.push_back(true);
                continue;
            }
            const QsoRecord* q = reader.readQsoRecord();
            if (q == nullptr) {
                EXPECT_EQ(n + 1, expected.size());
                break;
            }
            ASSERT_LT(n + 1, expected.size());
            ASSERT_EQ(itemsOf(*q), expected[n]) << "contact " << n + 1;
            taken.push_back(false);
        }
        // Held: the usual lines and those whose items left are quoted or blank.
        for (const char* call : {"QQ9YHI", "QQ1QLJ/P", "QQ2A", "QQ5ABCDEFGHIJKL", "QQ7A", "QQ4B"})
            EXPECT_TRUE(heldCalls.count(call)) << call;
        // Never held: an item among the first ten that is quoted, has a
        // blank, more digits or bytes than the look takes, or another rest
        // of the line.
        for (const char* call : {"QQ1A", "QQ3A", "QQ4A", "QQ6ABCDEFGHIJKLM", "QQ8A", "QQ9A", "QQ0B", "QQ1B", "QQ2B",
                                 "QQ5B", "QQ0A", "QQ6X", "QQ8X", "QQ9X", "QQ2Y", "QQ3Y", "QQ5Y"})
            EXPECT_FALSE(heldCalls.count(call)) << call;
        if (pass == 1) {
            firstPass = taken;
            // More runs of held lines than the reader notes (64): those
            // behind them are looked at in full in the second pass.
            std::size_t runs = 0;
            for (std::size_t n = 0; n < taken.size(); ++n) runs += taken[n] && (n == 0 || !taken[n - 1]);
            EXPECT_GT(runs, 64u);
        } else {
            EXPECT_EQ(taken, firstPass);
        }
    }
}

// A later pass takes a line held in the first up to its line end once its
// written items are as a held line has them, even where the file has
// changed behind them since; where they have changed, or the line end is
// not found, the line is looked at in full again. A changed item that a
// held line may have is given as it lies, each byte from 0x2D on, for the
// output to look at.
TEST(Records, ALaterPassLooksAgainAtTheItemsItWritesAndFindsTheLineEnd) {
    const std::string head = "KOPF,1.41,Note\r\nE,QQ4RTV/P,JO50JP,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21\r\n";
    const std::string usual = "19960203,1403,QQ9YHI,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n";
    testing::ProgramRun run;
    run.files.openFresh(3, "tmp.$$$");
    std::string first = head;
    for (int i = 0; i < 8; ++i) first += usual;
    run.files.writeText(3, first + std::string(300, ' '));
    RecordReader reader(run.p);
    reader.readLogHeader();
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(reader.heldContact(), nullptr) << i;
        reader.passHeldContact();
    }
    // Now the same lines but for their rest: a line of 16 items (its call
    // and locator with bytes that no EDI field takes), a line with a quote
    // in its call, one whose CR has no LF behind it, and one whose line end
    // lies too far behind its km.
    reader.close();
    run.files.openFresh(3, "tmp.$$$");
    const std::vector<std::string> changed = {
        "19960203,1403,QQ1;,59,1,57,12,SSB,JO4\x7F\xFFH,80,1,E, , , ,\r\n",
        "19960203,1403,\"QQ2A\",59,1,57,12,SSB,JO40VH,80,1,E, , ,\r\n",
        "19960203,1403,QQ3A,59,1,57,12,SSB,JO40VH,80,1,E, , ,\r",
        "19960203,1403,QQ4A,59,1,57,12,SSB,JO40VH,80,1,E, , ," + std::string(64, 'z') + "\r\n",
    };
    std::string second = head;
    for (const std::string& line : changed) second += line + usual;
    run.files.writeText(3, second + std::string(300, ' '));
    reader.rewind();
    reader.readLogHeader();
    const HeldContact* c = reader.heldContact();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->call, "QQ1;");
    EXPECT_EQ(c->locator, "JO4\x7F\xFFH");
    EXPECT_EQ(c->size, changed[0].size());
    reader.passHeldContact();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(reader.heldContact(), nullptr);
        EXPECT_EQ(reader.heldContact()->call, "QQ9YHI");
        reader.passHeldContact();
        EXPECT_EQ(reader.heldContact(), nullptr);
        const QsoRecord* q = reader.readQsoRecord();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->call, "QQ" + std::to_string(i + 2) + "A");
    }
}

}  // namespace
}  // namespace veldris
