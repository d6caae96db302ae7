#include "records/record_reader.h"

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/test_support.h"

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

}  // namespace
}  // namespace veldris
