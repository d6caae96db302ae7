/*
 * Checks the EDI text at three levels: whole logs made through ediFileOf and read back with
 * parseEdi, single record lines, and the conversions to ASCII, band and section. A contact can be
 * counted in a usual and in a general way, and a record line can be written from a record or from
 * the bytes of the data line; the tests hold each pair against each other, so a change to one side
 * has to be made in the other too. Where a value is expected it comes from a table or from a slow,
 * plain calculation in the test. Stops are expected as EdiStop with the data line they belong to,
 * and notices are counted because they must not appear for ordinary data.
 */
#include "edi/edi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "edi_support.h"
#include "support/contact_record.h"
#include "support/test_support.h"
#include "text/numbers.h"

namespace veldris {
namespace {

using testing::DataFile;
using testing::dataFileOf;
using testing::ediQsoRecordLine;
using testing::ediFileOf;
using testing::parseEdi;
using testing::ParsedEdi;

// Takes the fields in the order of a data line, with item 8 before the locator, and hands them on
// in the other order that contactRecord wants.
QsoRecord contact(Text date, Text time, Text call, float rs, float ns, float rr, float nr, Text item8, Text locator,
                  float km) {
    return testing::contactRecord(std::move(date), std::move(time), std::move(call), rs, ns, rr, nr,
                                  std::move(locator), km, std::move(item8));
}

DataFile smallContest() {
    DataFile data;
    data.header = {"Test", "QQ4RTV/P", "JO50JP"};
    data.contacts = {
        contact("19960203", "1403", "QQ9YHI", 59, 1, 59, 9, "SSB", "JO40VH", 80),
        contact("19960203", "1438", "QQ5NSS", 579, 2, 579, 16, "CW", "JO50KM", 15),
    };
    return data;
}

TEST(EdiLog, SampleMatchesItsGoldenFile) {
    const DataFile data = dataFileOf(testing::readFile(testing::sourcePath("data/OB960204.DAT")));
    EdiNotices notices;
    // Group 3 is 432 MHz, SINGLE. The empty station values replace nothing, so the header comes
    // from the data and the summary alone.
    const std::string edi = ediFileOf(data, 3, {}, notices);
    EXPECT_EQ(edi, testing::readFile(testing::sourcePath("tests/golden/OB960204-g3.EDI")));
    EXPECT_TRUE(notices.empty());
}

// Contacts of every kind the fields can take, made from the contact's number.
DataFile generatedContest(int contacts, int seed) {
    DataFile data;
    data.header = {"Kontest " + std::to_string(seed), "QQ" + std::to_string(seed) + "AB", "JO50JP"};
    const char* modes[] = {"SSB", "CW", "AM", "FM", "RTTY", "SSTV", "ATV", ""};
    for (int n = 1; n <= contacts; ++n) {
        // The remainder plus 1 lies between 1 and 28, a day that February has. With seed 1,
        // contact 4 gets 1 + 29 % 28 = 2, hence 19960202, so dates do not rise with the contact
        // number and the first and last must be searched for.
        const int day = 1 + (n * 7 + seed) % 28;
        const Text date = "199602" + Text(day < 10 ? "0" : "") + std::to_string(day);
        // Hour and minute both come from n: contact 61 gets 61 % 24 = 13 and 61 % 60 = 1, written
        // "1301".
        const Text time = Text(n % 24 < 10 ? "0" : "") + std::to_string(n % 24) + (n % 60 < 10 ? "0" : "") +
                          std::to_string(n % 60);
        const float serial = static_cast<float>(n * (seed + 1) * 37 % 20000);  // 0 now and then: empty
        // Every fourth contact gets half a km, which a float holds exactly, so the rounding of
        // halves is met in each log. With seed 1, contact 4 has 524 + 17 + 0.5 = 541.5 km.
        const float km = static_cast<float>((n * 131 + seed * 17) % 1500) + (n % 4 == 0 ? 0.5f : 0.f);
        // Every fifth report sent is 0 and must come out as an empty field. The eight modes follow
        // in turn, the empty one among them; as none is an unknown word, the codes stay in the
        // whole log.
        data.contacts.push_back(contact(date, time, "QQ" + std::to_string(n) + "X/P", n % 5 == 0 ? 0.f : 59.f,
                                        static_cast<float>(n), 579, serial, modes[(n + seed) % 8],
                                        "JN" + std::to_string(10 + n % 90) + "AB", km));
    }
    return data;
}

TEST(EdiLog, EveryGroupReadsBackFieldByField) {
    const char* bands[] = {"144 MHz", "432 MHz", "1,3 GHz", "2,3 GHz", "3,4 GHz",
                           "5,7 GHz", "10 GHz",  "24 GHz",  "47 GHz",  "76 GHz"};
    // The empty item 8 has an entry of its own, so that at() finds it; any other text would throw.
    const std::map<std::string, std::string> codes = {{"SSB", "1"}, {"CW", "2"},   {"AM", "5"}, {"FM", "6"},
                                                      {"RTTY", "7"}, {"SSTV", "8"}, {"ATV", "9"}, {"", ""}};
    // The groups give logs of 43 to 100 contacts, each with its own seed.
    for (int group = 1; group <= 20; ++group) {
        SCOPED_TRACE(group);
        const DataFile data = generatedContest(40 + group * 3, group);
        EdiNotices notices;
        const ParsedEdi edi = parseEdi(ediFileOf(data, static_cast<float>(group), {}, notices));
        EXPECT_TRUE(notices.empty());
        EXPECT_TRUE(edi.crLfOnly);
        EXPECT_TRUE(edi.sevenBit);
        EXPECT_EQ(edi.identifier, "[REG1TEST;1]");
        // Comparing the whole list catches a key that is missing, doubled or out of order, which
        // the map of values would not show.
        EXPECT_EQ(edi.keyOrder, std::vector<std::string>(ediHeaderKeys.begin(), ediHeaderKeys.end()));
        // Two groups share a band: groups 5 and 6 both give index 2, 1,3 GHz.
        EXPECT_EQ(edi.header.at("PBand"), bands[(group - 1) / 2]);
        EXPECT_EQ(edi.header.at("PSect"), group % 2 == 1 ? "SINGLE" : "MULTI");
        EXPECT_EQ(edi.header.at("TName"), data.header.headerNote);
        EXPECT_EQ(edi.header.at("PCall"), data.header.ownCall);
        EXPECT_EQ(edi.header.at("PWWLo"), data.header.ownLocator);
        EXPECT_EQ(edi.recordsLine, "[QSORecords;" + std::to_string(data.contacts.size()) + "]");
        // Must end the test on a difference, because the loop below indexes the records by contact
        // number.
        ASSERT_EQ(edi.records.size(), data.contacts.size());

        long long points = 0;
        std::size_t best = 0;
        // Both start beyond any date of the log. Dates of eight digits compare as texts in the
        // order of time, so min and max need no numbers.
        std::string first = "99999999", last = "00000000";
        for (std::size_t k = 0; k < data.contacts.size(); ++k) {
            const QsoRecord& q = data.contacts[k];
            const std::vector<std::string>& r = edi.records[k];
            SCOPED_TRACE(k);
            // Fourteen semicolons make fifteen fields, the last of them empty. The fields are
            // indexed up to 14 below, so a shorter record has to end the test here.
            ASSERT_EQ(r.size(), 15u);
            EXPECT_EQ(r[0], q.date.substr(2));
            EXPECT_EQ(r[1], q.time);
            EXPECT_EQ(r[2], q.call);
            EXPECT_EQ(r[3], codes.at(q.text8));
            EXPECT_EQ(r[4], q.reportSent == 0 ? "" : std::to_string(static_cast<int>(q.reportSent)));
            // std::stoi passes over the zeros in front, so "007" equals 7; the length is looked at
            // on its own in the next check.
            EXPECT_EQ(std::stoi(r[5]), q.serialSent);
            EXPECT_GE(r[5].size(), 3u);
            EXPECT_EQ(r[6], std::to_string(static_cast<int>(q.reportReceived)));
            if (q.serialReceived == 0) {
                EXPECT_EQ(r[7], "");
            } else {
                EXPECT_EQ(std::stoi(r[7]), q.serialReceived);
                EXPECT_GE(r[7].size(), 3u);
            }
            EXPECT_EQ(r[8], "");
            EXPECT_EQ(r[9], q.locator);
            // Halves rounded up, as the club log's km column shows them.
            EXPECT_EQ(std::stoll(r[10]), static_cast<long long>(q.km + 0.5f));
            for (int f = 11; f < 15; ++f) EXPECT_EQ(r[static_cast<std::size_t>(f)], "");
            // Adds the km as written, already rounded, because the header's points must be the sum
            // of the record lines: 541.5 km count as 542.
            points += std::stoll(r[10]);
            // Only a greater distance takes the place, so the first of several equal ones stays
            // the best contact, as the header must have it.
            if (std::stoll(r[10]) > std::stoll(edi.records[best][10])) best = k;
            first = std::min(first, q.date);
            last = std::max(last, q.date);
        }
        EXPECT_EQ(edi.header.at("CQSOs"), std::to_string(data.contacts.size()) + ";1");
        EXPECT_EQ(edi.header.at("CQSOP"), std::to_string(points));
        EXPECT_EQ(edi.header.at("CToSc"), std::to_string(points));
        EXPECT_EQ(edi.header.at("TDate"), first + ";" + last);
        // Built from the written record and not from the contact, so that header and record line
        // have to agree in spelling and rounding too.
        EXPECT_EQ(edi.header.at("CODXC"),
                  edi.records[best][2] + ";" + edi.records[best][9] + ";" + edi.records[best][10]);
        // Neither the data nor the summary gives these keys a value; they must still be present,
        // as at() throws on a missing one.
        for (const char* empty : {"PExch", "PAdr1", "RName", "SAntH", "CWWLs", "CExcB", "CDXCB"})
            EXPECT_EQ(edi.header.at(empty), "") << empty;
    }
}

TEST(EdiLog, KmSumIsExactWhereTheClubLogTotalIsNot) {
    // Past 2^24 km a single-precision total no longer counts a 1 added to it.
    DataFile data;
    data.header = {"Lang", "QQ1A", "JO50JP"};
    // Twenty contacts of 999999 km and forty of 1 km make 19999980 + 40 = 20000020. The small ones
    // come last, when the total is already beyond 2^24 and floats lie 2 apart.
    for (int n = 0; n < 60; ++n)
        data.contacts.push_back(
            contact("19960203", "1403", "QQ" + std::to_string(n), 59, 1, 59, 9, "", "JO40VH", n < 20 ? 999999 : 1));
    // Adds the same km in single precision, in the same order, for the comparison at the end.
    float clubTotal = 0;
    for (const QsoRecord& q : data.contacts) clubTotal += q.km;
    EdiNotices notices;
    const ParsedEdi edi = parseEdi(ediFileOf(data, 1, {}, notices));
    EXPECT_EQ(edi.header.at("CQSOP"), "20000020");
    EXPECT_EQ(edi.header.at("CToSc"), "20000020");
    EXPECT_EQ(edi.header.at("CODXC"), "QQ0;JO40VH;999999");  // the first of equals
    // Shows that the contacts chosen really make a float total go wrong; without this the exact
    // sums above would prove little.
    EXPECT_NE(static_cast<long long>(clubTotal), 20000020);
}

// With nothing counted the two composed values must be empty as a whole and not hold bare
// semicolons or the summary's starting values. The header and the records line are still written,
// with 0 contacts.
TEST(EdiLog, NoContactsLeavesDatesAndBestContactEmpty) {
    DataFile data = smallContest();
    data.contacts.clear();
    EdiNotices notices;
    const ParsedEdi edi = parseEdi(ediFileOf(data, 2, {}, notices));
    EXPECT_EQ(edi.header.at("TDate"), "");
    EXPECT_EQ(edi.header.at("CODXC"), "");
    EXPECT_EQ(edi.header.at("CQSOs"), "0;1");
    EXPECT_EQ(edi.recordsLine, "[QSORecords;0]");
    EXPECT_TRUE(edi.records.empty());
}

TEST(EdiLog, ModeCodeOnlyWhenEveryItem8IsEmptyOrAModeWord) {
    struct Row {
        std::vector<Text> items8;
        std::vector<std::string> codes;
        bool notice;
    };
    // The codes stand or fall for the whole log: one unknown word takes them from every record,
    // also from those counted before it. In the fourth row the first contact is a plain SSB and
    // still gets no code. Empty items do no harm and merely stay without a code.
    const Row rows[] = {
        {{"SSB", "CW", "FM"}, {"1", "2", "6"}, false},
        {{"SSB", "", "ATV"}, {"1", "", "9"}, false},
        {{"", "", ""}, {"", "", ""}, false},
        {{"SSB", "ssb", "CW"}, {"", "", ""}, true},      // the words as the format names them
        {{"SSB", "CW ", "CW"}, {"", "", ""}, true},
        {{"SSB", "FT8", "CW"}, {"", "", ""}, true},
        {{"E", "E", "E"}, {"", "", ""}, true},          // what item 12 of the sample holds
        {{"RTTY", "SSTV", "AM"}, {"7", "8", "5"}, false},
        // Beside the words: their first two and last two bytes, or a byte
        // too few or too many.
        {{"SSB", "SSSB", "CW"}, {"", "", ""}, true},
        {{"SSB", "C", "CW"}, {"", "", ""}, true},
        {{"SSB", "RTTTY", "CW"}, {"", "", ""}, true},
        {{"SSB", "ATVV", "CW"}, {"", "", ""}, true},
    };
    for (const Row& r : rows) {
        DataFile data = smallContest();
        // A copy of the first contact makes three, one for each item of a row.
        data.contacts.push_back(data.contacts[0]);
        for (std::size_t k = 0; k < 3; ++k) data.contacts[k].text8 = r.items8[k];
        EdiNotices notices;
        const ParsedEdi edi = parseEdi(ediFileOf(data, 1, {}, notices));
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(edi.records[k][3], r.codes[k]) << r.items8[k];
        // One notice for the log, however many contacts have an unknown word: the row with three
        // times "E" gives one as well.
        EXPECT_EQ(notices.size(), r.notice ? 1u : 0u) << r.items8[1];
    }
}

TEST(EdiLog, ValuesTheFormatCannotHoldStopAtTheirLine) {
    struct Row {
        // Spoils one field of a contact that is otherwise good, so that the stop can only come
        // from that field.
        std::function<void(QsoRecord&)> damage;
        std::string_view reason;
    };
    // In ASCII "/" comes just before "0" and ":" just after "9", which catches a digit test that
    // is off by one at either end. Two dates are written as two literals side by side because a
    // hex escape takes in every hex digit that follows it. 999999.5 km would round up to 1000000,
    // a seventh digit, and so stops although the number itself is below a million.
    const Row rows[] = {
        {[](QsoRecord& q) { q.date = "960203"; }, "Datum"},
        {[](QsoRecord& q) { q.date = "1996020a"; }, "Datum"},
        {[](QsoRecord& q) { q.date = ""; }, "Datum"},
        // Just outside the digits, and far outside, in every part of the date.
        {[](QsoRecord& q) { q.date = "/9960203"; }, "Datum"},
        {[](QsoRecord& q) { q.date = "1996020:"; }, "Datum"},
        {[](QsoRecord& q) { q.date = "1996\xB0" "203"; }, "Datum"},
        {[](QsoRecord& q) { q.date = "19960\xFF" "03"; }, "Datum"},
        {[](QsoRecord& q) { q.date = "199602030"; }, "Datum"},
        {[](QsoRecord& q) { q.time = "140"; }, "Uhrzeit"},
        {[](QsoRecord& q) { q.time = "14:03"; }, "Uhrzeit"},
        {[](QsoRecord& q) { q.call = "QQ9;YHI"; }, "Rufzeichen enthält ein Semikolon"_cp},
        {[](QsoRecord& q) { q.call = "QQ9\tYHI"; }, "Rufzeichen enthält ein Steuerzeichen"_cp},
        {[](QsoRecord& q) { q.locator = "JO40\x7F"; }, "Locator enthält ein Steuerzeichen"_cp},
        {[](QsoRecord& q) { q.reportSent = 5.5f; }, "gegebene Rapport"},
        {[](QsoRecord& q) { q.serialReceived = -1; }, "erhaltene QSO-Nummer"},
        {[](QsoRecord& q) { q.km = -1; }, "km"},
        {[](QsoRecord& q) { q.km = 999999.5f; }, "km"},
        {[](QsoRecord& q) { q.reportSent = 1e9f; }, "gegebene Rapport"},  // ten digits
        {[](QsoRecord& q) { q.serialSent = std::nanf(""); }, "gegebene QSO-Nummer"},
        {[](QsoRecord& q) { q.reportReceived = -0.5f; }, "erhaltene Rapport"},
        {[](QsoRecord& q) { q.km = std::nanf(""); }, "km"},
        {[](QsoRecord& q) { q.km = INFINITY; }, "km"},
    };
    for (const Row& r : rows) {
        DataFile data = smallContest();
        // The second contact is spoilt, not the first, so the line number has to be counted and
        // cannot be a fixed 3.
        r.damage(data.contacts[1]);
        EdiNotices notices;
        try {
            ediFileOf(data, 1, {}, notices);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << r.reason << ": no stop";
        } catch (const EdiStop& stop) {
            EXPECT_EQ(stop.line, 4) << r.reason;
            // The reason needs only to contain the text of the row, which names the field and in
            // some rows also the fault.
            EXPECT_NE(stop.reason.find(r.reason), Text::npos) << stop.reason;
            // The first 28 bytes are everything up to the blank after the comma; what follows
            // depends on the stop.
            EXPECT_EQ(ediStopMessage(stop, "OB.DAT").substr(0, 28), "Formatfehler: Datei OB.DAT, ");
        }
    }
}

TEST(EdiLog, HeaderValuesOfTheDataStopAtTheirLineUnlessReplaced) {
    struct Row {
        LogHeader header;
        int line;
    };
    // The note stands on the first data line, call and locator on the second. The values are set
    // in the header directly, since a CR in a file would have been taken as a line end before it
    // got there.
    const Row rows[] = {
        {{"Test\x1A", "QQ4RTV", "JO50JP"}, 1},
        {{"Test", "QQ4;RTV", "JO50JP"}, 2},
        {{"Test", "QQ4RTV", "JO50\r"}, 2},
    };
    for (const Row& r : rows) {
        DataFile data = smallContest();
        data.header = r.header;
        EdiNotices notices;
        try {
            ediFileOf(data, 1, {}, notices);
            ADD_FAILURE() << r.line << ": no stop";
        } catch (const EdiStop& stop) {
            EXPECT_EQ(stop.line, r.line);
        }
        // The station file's value is the one written: the data's is not used.
        EdiHeaderValues station;
        // The same spoilt data is used again, now with all three keys replaced. A stop here would
        // mean that a value is checked that is never written; it would leave the test as an
        // uncaught exception.
        station[*ediHeaderKeyIndex("TName")] = "Test";
        station[*ediHeaderKeyIndex("PCall")] = "QQ4RTV";
        station[*ediHeaderKeyIndex("PWWLo")] = "JO50JP";
        const ParsedEdi edi = parseEdi(ediFileOf(data, 1, station, notices));
        EXPECT_EQ(edi.header.at("PCall"), "QQ4RTV");
    }
}

// Each value tries another rule: PSect replaces the MULTI that group 2 would give, a semicolon may
// stand in a station value, and German letters are spelled out without a notice. An empty value
// replaces too: CQSOP is written empty, while CToSc, which is not given, keeps the 95 points of
// the two contacts.
TEST(EdiLog, StationValuesReplaceTheData) {
    EdiHeaderValues station;
    station[*ediHeaderKeyIndex("PCall")] = "QQ4RTV";
    station[*ediHeaderKeyIndex("PSect")] = "6H SINGLE";
    station[*ediHeaderKeyIndex("RName")] = "Jörg Müßig"_cp;
    station[*ediHeaderKeyIndex("SAntH")] = "10;512";
    station[*ediHeaderKeyIndex("CQSOP")] = "";
    EdiNotices notices;
    const ParsedEdi edi = parseEdi(ediFileOf(smallContest(), 2, station, notices));
    EXPECT_EQ(edi.header.at("PCall"), "QQ4RTV");
    EXPECT_EQ(edi.header.at("PSect"), "6H SINGLE");
    EXPECT_EQ(edi.header.at("RName"), "Joerg Muessig");
    EXPECT_EQ(edi.header.at("SAntH"), "10;512");
    EXPECT_EQ(edi.header.at("CQSOP"), "");
    EXPECT_EQ(edi.header.at("CToSc"), "95");
    EXPECT_EQ(edi.header.at("PBand"), "144 MHz");
    EXPECT_TRUE(notices.empty());
}

// The numbers of a record line at the edges of their digits: an empty
// field for 0, serials of three digits at least, km halves rounded up.
TEST(EdiRecordLine, NumbersAtTheEdgesOfTheirDigits) {
    struct Row {
        float rs, ns, rr, nr, km;
        std::string_view line;
    };
    // A zero with a minus sign counts as zero: the fields stay empty and km is "0", not "-0". For
    // km 0.4 gives 0, 0.5 gives 1 and 2.5 gives 3. 999999.4375 is the last float before 999999.5
    // and so the greatest that still rounds to six digits. Serials are filled up to three digits,
    // reports are not: 9 and 10 come out as "9" and "010".
    const Row rows[] = {
        {59, 1, 59, 9, 80, "960203;1403;QQ9YHI;1;59;001;59;009;;JO40VH;80;;;;"},
        {0, 0, 0, 0, 0, "960203;1403;QQ9YHI;1;;;;;;JO40VH;0;;;;"},
        {-0.f, 0, 0, 0, -0.f, "960203;1403;QQ9YHI;1;;;;;;JO40VH;0;;;;"},
        {9, 10, 99, 100, 0.4f, "960203;1403;QQ9YHI;1;9;010;99;100;;JO40VH;0;;;;"},
        {100, 999, 1000, 99999, 0.5f, "960203;1403;QQ9YHI;1;100;999;1000;99999;;JO40VH;1;;;;"},
        {599, 123456, 5999, 999999936, 2.5f, "960203;1403;QQ9YHI;1;599;123456;5999;999999936;;JO40VH;3;;;;"},
        {1, 1, 1, 1, 999999.4375f, "960203;1403;QQ9YHI;1;1;001;1;001;;JO40VH;999999;;;;"},
        {12, 7, 0, 20000, 1499.5f, "960203;1403;QQ9YHI;1;12;007;;20000;;JO40VH;1500;;;;"},
    };
    for (const Row& r : rows) {
        const QsoRecord q = contact("19960203", "1403", "QQ9YHI", r.rs, r.ns, r.rr, r.nr, "SSB", "JO40VH", r.km);
        EdiSummary summary;
        EdiNotices notices;
        // Goes the general way directly, as the usual way leaves km with a half to it. The contact
        // must be counted first, because the summary decides whether the mode code is written.
        addEdiContact(summary, q, 3, notices);
        // Longer than the result, so that an end left over from the old text would show as well.
        Text line = "what the buffer held before, longer than any record line of this table";
        ediQsoRecordLine(q, summary.modeWords, line);
        EXPECT_EQ(line, r.line);
    }
}

// Every whole number that a report or serial may be, and km on and beside
// the halves, as std::to_string and std::round write them. (The C library
// under Wine rounds the float just below a half up: the program rounds as
// the library of its host does.)
TEST(EdiRecordLine, NumbersAsToStringAndRoundWriteThem) {
    std::vector<float> wholes;
    // One by one up to 20000, then in steps of 997, an odd number, so that n / 2 goes on changing
    // between whole km and halves.
    for (float n = 0; n < 2'000'000; n += n < 20'000 ? 1 : 997) wholes.push_back(n);
    for (float ten = 10; ten < 1e9f; ten *= 10) wholes.insert(wholes.end(), {ten - 1, ten, ten + 1});
    wholes.push_back(999999936);  // the largest float below a billion
    // The expected serial: 7 gives "007", 1234 stays as it is, and 0 gives an empty text, not
    // "000".
    const auto padded = [](float x) {
        const std::string digits = std::to_string(static_cast<long long>(x));
        return x == 0 ? std::string() : std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    };
    Text line;
    for (const float n : wholes) {
        // Half of n, then the float just below n / 2 + 0.5, then that sum itself. For n = 4 these
        // are 2, just under 2.5, and 2.5, which must come out as 2, 2 and 3.
        const float halves[] = {n / 2, std::nextafter(n / 2 + 0.5f, 0.f), n / 2 + 0.5f};
        for (const float km : halves) {
            // A double holds every float exactly, so std::round sees the km unchanged. It rounds
            // halves away from zero, which is up for numbers that are not negative.
            const double rounded = std::round(static_cast<double>(km));
            // More than six digits of km stop the contact, so such values are passed over here.
            if (rounded > 999999) continue;
            const QsoRecord q = contact("19960203", "1403", "QQ9YHI", n, n, 59, n, "", "JO40VH", km);
            EdiSummary summary;
            EdiNotices notices;
            addEdiContact(summary, q, 3, notices);
            ediQsoRecordLine(q, summary.modeWords, line);
            const std::vector<std::string> f = testing::fieldsOf(line);
            ASSERT_EQ(f.size(), 15u) << line;
            ASSERT_EQ(f[4], n == 0 ? "" : std::to_string(static_cast<long long>(n))) << line;
            ASSERT_EQ(f[5], padded(n)) << line;
            ASSERT_EQ(f[7], padded(n)) << line;
            ASSERT_EQ(f[10], std::to_string(static_cast<long long>(rounded))) << "km " << km;
            // With a single contact the points are its km; the summary and the record line must
            // round alike.
            ASSERT_EQ(summary.points, static_cast<long long>(rounded));
        }
    }
}

std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Calls and locators beyond ASCII, short and long: the German letters the
// German way without a notice, others as "?" with one, also in the best
// contact of the header.
TEST(EdiRecordLine, CallsAndLocatorsBeyondAscii) {
    struct Row {
        std::string_view call;
        std::string_view locator;
        std::string_view callWritten;
        std::string_view locatorWritten;
        std::size_t notices;
    };
    // Longer than the room on the stack that the usual line takes.
    const std::string longUmlauts(300, '\x84'), longAe = repeated("ae", 300);
    // The byte without a German spelling is the very last, behind 300 plain letters, so that the
    // end of a long call is looked at too.
    const std::string longCall = std::string(300, 'Q') + "\xE0", longCallWritten = std::string(300, 'Q') + "?";
    const std::string longLocator(100, '\x94'), longOe = repeated("oe", 100);
    // The rows only hold views of the strings above, which therefore have to outlive the table.
    const Row rows[] = {
        {"QQ4RTÖ"_cp, "JO50JP", "QQ4RTOe", "JO50JP", 0},
        {"QQ5NSé"_cp, "JO40V£"_cp, "QQ5NS?", "JO40V?", 2},
        {longUmlauts, "JO50JP", longAe, "JO50JP", 0},
        {longCall, longLocator, longCallWritten, longOe, 1},
    };
    for (const Row& r : rows) {
        DataFile data = smallContest();
        data.contacts[0].call = Text(r.call);
        data.contacts[0].locator = Text(r.locator);
        // More than the other contact's 15 km, so the converted call and locator must also appear
        // in the header.
        data.contacts[0].km = 900;  // the best contact
        EdiNotices notices;
        const ParsedEdi edi = parseEdi(ediFileOf(data, 1, {}, notices));
        EXPECT_TRUE(edi.sevenBit);
        EXPECT_EQ(edi.records[0][2], r.callWritten);
        EXPECT_EQ(edi.records[0][9], r.locatorWritten);
        EXPECT_EQ(edi.records[1][2], "QQ5NSS");
        EXPECT_EQ(edi.header.at("CODXC"), std::string(r.callWritten) + ";" + std::string(r.locatorWritten) + ";900");
        // There is one notice for a field, not one for each place it is written: the best contact
        // stands in the record and in the header but is named once. In the second row call and
        // locator give one each; in the last the long locator is all German letters and gives
        // none.
        EXPECT_EQ(notices.size(), r.notices) << r.callWritten;
    }
}

// Calls and locators are looked at and copied in pieces of a few bytes:
// a byte of each kind, in every place of texts of every length up to
// beyond two words, comes out as the byte-by-byte rule says.
TEST(EdiRecordLine, EveryKindOfByteInEveryPlaceOfACallOrLocator) {
    struct Kind {
        char byte;
        std::string_view written;  // empty: the contact stops
        std::size_t notices;
    };
    // The first kind is a plain letter, the next two are spelled out, three become "?" with a
    // notice, and the last four may not stand in a field at all.
    const Kind kinds[] = {{'Z', "Z", 0},  {'\x84', "ae", 0}, {'\xE1', "ss", 0},
                          {'\xE0', "?", 1}, {'\x80', "?", 1},  {'\xFF', "?", 1},
                          {';', "", 0},   {'\t', "", 0},     {'\x7F', "", 0}, {'\0', "", 0}};
    Text room;
    // There are 210 pairs of length and place up to 20, and each is tried with ten kinds of byte
    // in both fields.
    for (const bool inLocator : {false, true})
        for (const Kind& kind : kinds)
            for (std::size_t length = 1; length <= 20; ++length)
                for (std::size_t place = 0; place < length; ++place) {
                    Text text, written;
                    for (std::size_t k = 0; k < length; ++k) {
                        // The other bytes are letters that follow their place, A to T, so a piece
                        // copied to the wrong place, or twice, changes the result. The Z of the
                        // first kind is never among them.
                        const char c = k == place ? kind.byte : static_cast<char>('A' + k % 26);
                        // Added as a single char, so the zero byte counts as part of the text; as
                        // a C string it would end it.
                        text += c;
                        written += k == place ? Text(kind.written) : Text(1, c);
                    }
                    QsoRecord q = contact("19960203", "1403", "QQ9YHI", 59, 1, 59, 9, "SSB", "JO40VH", 80);
                    (inLocator ? q.locator : q.call) = text;
                    // The byte is given as a number, since many of the kinds cannot be printed.
                    const std::string where = std::to_string(length) + "/" + std::to_string(place) + "/" +
                                              std::to_string(static_cast<unsigned char>(kind.byte));
                    EdiSummary summary;
                    EdiNotices notices;
                    // An empty expected text means a stop, and without a counted contact there is
                    // no line to compare.
                    if (kind.written.empty()) {
                        EXPECT_THROW(addEdiContact(summary, q, 3, notices), EdiStop) << where;
                        continue;
                    }
                    addEdiContact(summary, q, 3, notices);
                    EXPECT_EQ(notices.size(), kind.notices) << where;
                    ediQsoRecordLine(q, summary.modeWords, room);
                    const std::vector<std::string> f = testing::fieldsOf(room);
                    ASSERT_EQ(f.size(), 15u) << where;
                    EXPECT_EQ(f[inLocator ? 9 : 2], written) << where;
                    // The field that was not changed must come out as it went in, so that a piece
                    // written too far shows in its neighbour.
                    EXPECT_EQ(f[inLocator ? 2 : 9], inLocator ? "QQ9YHI" : "JO40VH") << where;
                }
}

// A text whose bytes the string holds on the heap, not in the string
// itself: the usual contact's call is read in one piece of 16 bytes either way.
Text onTheHeap(std::string_view text) {
    Text t;
    t.reserve(100);
    t.assign(text);
    return t;
}

// What a contact adds to a summary: the usual way, when it takes the
// contact, must give what the general way gives, with no stop and no
// notice; when it does not take it, it leaves the summary as it was.
struct Taking {
    bool taken;
    std::optional<EdiSummary> general;  // none: the general way stops
    EdiNotices notices;
};
// Both ways start from equal summaries. What the usual way made of its own is left in `usual`,
// even when it refused the contact, so that the caller can see whether it was touched.
Taking takeBothWays(const EdiSummary& before, const QsoRecord& q, EdiSummary& usual) {
    usual = before;
    Taking t{addUsualEdiContact(usual, q), before, {}};
    try {
        // The line number goes only into stops and notices, so any number would do for the
        // comparison.
        addEdiContact(*t.general, q, 7, t.notices);
    } catch (const EdiStop&) {
        // A summary from a way that stopped is no result to compare with, so it is dropped.
        t.general.reset();
    }
    return t;
}

TEST(EdiUsualContact, TakenOnlyAsTheGeneralWayTakesIt) {
    struct Row {
        std::string_view name;
        std::function<void(QsoRecord&)> change;
        bool taken;
    };
    // A refusal does not mean a bad contact: a call of 17 bytes, an umlaut or half a km are merely
    // left to the general way. An unknown mode word is taken, since it only changes what the
    // summary says about codes. The call that was shortened from 17 to 5 bytes must go by its
    // length and not by what once lay behind it.
    const Row rows[] = {
        {"usual", [](QsoRecord&) {}, true},
        {"call of 0", [](QsoRecord& q) { q.call = ""; }, true},
        {"call of 1", [](QsoRecord& q) { q.call = "Q"; }, true},
        {"call of 16", [](QsoRecord& q) { q.call = "QQ1234567890ABCD"; }, true},
        {"call of 17", [](QsoRecord& q) { q.call = "QQ1234567890ABCDE"; }, false},
        {"call on the heap", [](QsoRecord& q) { q.call = onTheHeap("QQ1AB"); }, true},
        {"call of 17 shortened", [](QsoRecord& q) { q.call = "QQ1234567890ABCDE", q.call.resize(5); }, true},
        {"call with blank and tilde", [](QsoRecord& q) { q.call = "QQ1 A~"; }, true},
        {"call with umlaut", [](QsoRecord& q) { q.call = "QQ\x84X"; }, false},
        {"call with byte 255", [](QsoRecord& q) { q.call = "QQ\xFFX"; }, false},
        {"call with 127", [](QsoRecord& q) { q.call = "QQ\x7FX"; }, false},
        {"call with 31", [](QsoRecord& q) { q.call = "QQ\x1FX"; }, false},
        {"call with semicolon", [](QsoRecord& q) { q.call = "QQ;X"; }, false},
        {"locator with 0", [](QsoRecord& q) { q.locator = std::string("JO\0VH", 5); }, false},
        {"locator beyond ASCII in byte 16", [](QsoRecord& q) { q.locator = "JO40VHJO40VHJO4\xE0"; }, false},
        {"locator of 16", [](QsoRecord& q) { q.locator = "JO40VHJO40VHJO40"; }, true},
        {"date of 7", [](QsoRecord& q) { q.date = "1996020"; }, false},
        {"date not digits", [](QsoRecord& q) { q.date = "1996020:"; }, false},
        {"earlier date", [](QsoRecord& q) { q.date = "19951231"; }, true},
        {"later date", [](QsoRecord& q) { q.date = "19960301"; }, true},
        {"time of 3", [](QsoRecord& q) { q.time = "140"; }, false},
        {"time not digits", [](QsoRecord& q) { q.time = "14/0"; }, false},
        {"report 5.5", [](QsoRecord& q) { q.reportSent = 5.5f; }, false},
        {"serial -0", [](QsoRecord& q) { q.serialSent = -0.f; }, true},
        {"serial largest below a billion", [](QsoRecord& q) { q.serialReceived = 999999936; }, true},
        {"serial a billion", [](QsoRecord& q) { q.serialReceived = 1e9f; }, false},
        {"report -1", [](QsoRecord& q) { q.reportReceived = -1; }, false},
        {"report NaN", [](QsoRecord& q) { q.reportReceived = std::nanf(""); }, false},
        {"report infinite", [](QsoRecord& q) { q.reportSent = INFINITY; }, false},
        {"km a half", [](QsoRecord& q) { q.km = 0.5f; }, false},  // rounded by the C library
        {"km below a half", [](QsoRecord& q) { q.km = std::nextafter(0.5f, 0.f); }, false},
        {"km longest", [](QsoRecord& q) { q.km = 999999; }, true},
        {"km too many", [](QsoRecord& q) { q.km = 999999.5f; }, false},
        {"km -0", [](QsoRecord& q) { q.km = -0.f; }, true},
        {"km -1", [](QsoRecord& q) { q.km = -1; }, false},
        {"km NaN", [](QsoRecord& q) { q.km = std::nanf(""); }, false},
        {"no mode word", [](QsoRecord& q) { q.text8 = "ssb"; }, true},
        {"mode word too long", [](QsoRecord& q) { q.text8 = "SSSB"; }, true},
        {"no item 8", [](QsoRecord& q) { q.text8 = ""; }, true},
    };
    // Into a summary of nothing, and into one of two contacts.
    EdiSummary two;
    EdiNotices none;
    addEdiContact(two, contact("19960203", "1400", "QQ1A", 59, 1, 59, 9, "SSB", "JO40VH", 80), 3, none);
    addEdiContact(two, contact("19960204", "1400", "QQ2A", 59, 2, 59, 9, "CW", "JO40VH", 120), 4, none);
    // The empty summary tries the first contact of a log, which sets dates and best contact
    // instead of comparing with them.
    for (const EdiSummary& before : {EdiSummary(), two})
        for (const Row& r : rows) {
            QsoRecord q = contact("19960203", "1403", "QQ9YHI", 59, 1, 59, 9, "SSB", "JO40VH", 300);
            r.change(q);
            EdiSummary usual;
            const Taking t = takeBothWays(before, q, usual);
            EXPECT_EQ(t.taken, r.taken) << r.name;
            if (t.taken) {
                ASSERT_TRUE(t.general) << r.name;
                EXPECT_TRUE(usual == *t.general) << r.name;
                EXPECT_TRUE(t.notices.empty()) << r.name;
            } else {
                // The driver hands the same summary to the general way after a refusal, so
                // anything already added would be counted twice.
                EXPECT_TRUE(usual == before) << r.name;
            }
        }
}

// Contacts of fields drawn from their usual values and from those beside
// them, one after the other into one summary: taken the driver's way, the
// usual way first, the summary, stops and notices are the general way's.
TEST(EdiUsualContact, DrawnContactsSumUpAsTheGeneralWaySumsThem) {
    // In each list the first three values are the usual ones and can all be written. The special
    // ones follow: some are for the general way alone, some make it stop.
    const std::vector<Text> dates = {"19960203", "19960204", "19960202", "1996020", "1996020a"};
    const std::vector<Text> times = {"1400", "2359", "0000", "140", "14:0"};
    const std::vector<Text> calls = {"QQ1A", "QQ12ABC/P", "QQ1234567890ABCD", "QQ1234567890ABCDE", "Q", "",
                                     "QQ\x84X", "QQ\xE0", "QQ;", "QQ\t", onTheHeap("QQ7XY")};
    const std::vector<Text> locators = {"JO40VH", "JO40", "JO40VHJO40VHJO40", "JO40V\x9C", "JO\x7F", ""};
    const std::vector<Text> items8 = {"SSB", "CW", "FM", "", "ssb", "E"};
    const std::vector<float> numbers = {0, 1, 59, 599, 999, 1000, 123456, 999999936, 1e9f, 5.5f, -0.f, -1};
    const std::vector<float> kms = {0, 80, 999999, 0.5f, 2.5f, std::nextafter(0.5f, 0.f), 999999.5f, -0.f, -1};
    // A fixed start, so that a failure can be met again.
    std::uint32_t seed = 12345;
    // Gives a reference into the list, which must outlive its use. The share is in percent: at 97,
    // about three draws in a hundred go over the whole list, where the usual values can come up
    // again.
    const auto draw = [&](const auto& values, unsigned usualShare) -> const auto& {
        // The product runs over 32 bits and wraps, which is defined for unsigned numbers and
        // wanted in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps, so they are shifted away
        // before the remainders are taken.
        const std::uint32_t r = seed >> 8;
        // Most fields are of the first (usual) values, as in a real log.
        return values[r % 100 < usualShare ? r % 3 % values.size() : r % values.size()];
    };
    // Of the 200 times 40 contacts, 8000 in all, enough must go each way; the counts make the test
    // fail if a change to the lists or shares leaves one of them nearly unused.
    std::size_t taken = 0, stops = 0;
    for (int run = 0; run < 200; ++run) {
        // Each run begins with new summaries, so the first contact of a log is tried 200 times,
        // and a summary never grows beyond 40 contacts.
        EdiSummary usual, general;
        EdiNotices usualNotices, generalNotices;
        for (int k = 0; k < 40; ++k) {
            // The order in which arguments are worked out is left to the compiler, so the same
            // seed may give other contacts under another one.
            const QsoRecord q = contact(draw(dates, 97), draw(times, 97), draw(calls, 90), draw(numbers, 95),
                                        draw(numbers, 90), draw(numbers, 95), draw(numbers, 90), draw(items8, 95),
                                        draw(locators, 95), draw(kms, 90));
            bool usualStop = false, generalStop = false;
            // Only the general call can stop here: the usual way refuses by its result, and the
            // contact is then tried again.
            try {
                if (addUsualEdiContact(usual, q))
                    ++taken;
                else
                    addEdiContact(usual, q, k + 3, usualNotices);
            } catch (const EdiStop&) {
                usualStop = true;
            }
            try {
                addEdiContact(general, q, k + 3, generalNotices);
            } catch (const EdiStop&) {
                generalStop = true;
            }
            ASSERT_EQ(usualStop, generalStop) << run << "/" << k;
            // A stop leaves both summaries as they were: the next contact
            // goes on from there.
            if (generalStop) {
                // The summaries are not compared at once; a difference left by the stop shows at
                // the next contact that goes through.
                ++stops;
                continue;
            }
            ASSERT_TRUE(usual == general) << run << "/" << k;
            // The notices carry the data line, so both their number and their wording have to be
            // the same.
            ASSERT_EQ(usualNotices, generalNotices) << run << "/" << k;
        }
    }
    // Both ways were gone often.
    EXPECT_GT(taken, 3000u) << stops;
    EXPECT_GT(stops, 500u) << taken;
}

// The record line of contacts taken, built plainly field by field.
std::string plainRecordLine(const QsoRecord& q, bool modeWords) {
    const std::map<std::string, std::string> codes = {{"SSB", "1"}, {"CW", "2"},   {"AM", "5"}, {"FM", "6"},
                                                      {"RTTY", "7"}, {"SSTV", "8"}, {"ATV", "9"}};
    const auto number = [](float x, bool zeroFilled) {
        // True for a zero with a minus sign too. Km do not go through here, since their zero is
        // written as "0".
        if (x == 0) return std::string();
        std::string digits = std::to_string(static_cast<long long>(x));
        if (zeroFilled && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        return digits;
    };
    // A word that is not in the map gives an empty field, just as all words do when codes are
    // switched off.
    const auto code = codes.find(q.text8);
    return q.date.substr(2) + ";" + q.time + ";" + q.call + ";" +
           (modeWords && code != codes.end() ? code->second : "") + ";" + number(q.reportSent, false) + ";" +
           number(q.serialSent, true) + ";" + number(q.reportReceived, false) + ";" +
           number(q.serialReceived, true) + ";;" + q.locator + ";" +
           std::to_string(static_cast<long long>(std::round(static_cast<double>(q.km)))) + ";;;;";
}

// Calls and locators of every length up to beyond one piece, in the string
// or on the heap, with numbers at the edges of their digits, whole km and
// halves, every mode word: the line is the plainly built one.
TEST(EdiRecordLine, UsualAndOtherContactsAsBuiltPlainly) {
    const char* modes[] = {"SSB", "CW", "AM", "FM", "RTTY", "SSTV", "ATV", "", "ssb", "SSSB"};
    const float numbers[] = {0, 1, 9, 10, 99, 100, 999, 1000, 1001, 99999, 999999, 1000000, 999999936};
    const float kms[] = {0, 1, 999, 1000, 999999, 0.5f, 1.5f, std::nextafter(2.5f, 0.f), 999999.4375f};
    const std::string letters = "QQ1234567890ABCDEFGHIJ/P";
    Text line;
    int k = 0;
    for (std::size_t length = 0; length <= 20; ++length)
        for (const bool heap : {false, true})
            for (const bool modeWords : {false, true}) {
                // Counts from 1 to 84 over all rounds and picks the other fields by remainder. As
                // the lists have 10, 13 and 9 entries, their values meet in ever new combinations.
                ++k;
                const std::string text = letters.substr(0, length);
                // Call and locator change places between string and heap: when one is held on the
                // heap the other is not. The four numbers are taken at different distances in the
                // list, so that two fields exchanged by mistake would show: for k = 1 they are 1,
                // 99, 1001 and 999999936.
                const QsoRecord q = contact(
                    "1996020" + std::to_string(k % 10), std::to_string(1000 + k), heap ? onTheHeap(text) : text,
                    numbers[k % 13], numbers[(k + 3) % 13], numbers[(k + 7) % 13], numbers[(k + 11) % 13],
                    modes[k % 10], heap ? Text(text.substr(0, length / 2 + 2)) : onTheHeap(text.substr(length / 2)),
                    kms[k % 9]);
                EdiSummary summary;
                EdiNotices notices;
                if (!addUsualEdiContact(summary, q)) addEdiContact(summary, q, 3, notices);
                // Whether codes are written comes from the loop here and not from the summary, so
                // an unknown word also meets the setting with codes on.
                ediQsoRecordLine(q, modeWords, line);
                EXPECT_EQ(line, plainRecordLine(q, modeWords)) << length << "/" << heap << "/" << modeWords;
            }
}

// A contact held as its line lies: its items each with the bytes of the
// line behind them, here zeros and commas that a look beyond an item
// would take as its own; and its record, the numbers as the reader reads
// them.
struct HeldItems {
    // A deque leaves its elements where they are when one is added at the end. In a vector the
    // strings would move, and with them the bytes of short ones, to which the views in `held`
    // point. For the same reason a copy of this struct would still look at the bytes of the first.
    std::deque<std::string> bytes;
    HeldContact held;
    QsoRecord record;

    HeldItems(std::string_view call, std::array<std::string_view, 4> numbers, std::string_view text8,
              std::string_view locator, std::string_view km) {
        // The view ends with the item while its string goes on: "59" is followed by "00000,", so a
        // reader that misses the end would find 5900000.
        const auto lying = [&](std::string_view item) {
            const std::string& b = bytes.emplace_back(std::string(item) + "00000,000000,0000");
            return std::string_view(b.data(), item.size());
        };
        held.date = lying("19960203");
        held.time = lying("1403");
        held.call = lying(call);
        for (std::size_t i = 0; i < 4; ++i) held.numbers[i] = lying(numbers[i]);
        held.text8 = lying(text8);
        held.locator = lying(locator);
        held.km = lying(km);
        // Read from the bare items without the bytes behind them, so the record is the right
        // measure for a look beyond an item.
        record = contact("19960203", "1403", Text(call), textToNumber(numbers[0]), textToNumber(numbers[1]),
                         textToNumber(numbers[2]), textToNumber(numbers[3]), Text(text8), Text(locator),
                         textToNumber(km));
    }
};

// The record line written from the held bytes is the one written from the
// record, for numbers with zeros in front, of eight digits that the float
// rounds, empty items, every mode; a call or locator beyond ASCII or with
// a byte that cannot stand in a field (a line read anew may hold it), and
// km beyond six digits, are left to the record.
TEST(EdiHeldRecordLine, WrittenAsFromTheRecord) {
    struct Row {
        std::string_view call;
        std::array<std::string_view, 4> numbers;
        std::string_view text8, locator, km;
        std::string_view line;  // with the mode code; empty: left to the record
    };
    // Zeros in front are dropped before the filling to three digits, so "0000012" gives 012, and
    // an item of nothing but zeros is an empty field like an empty one. A float has 24 bits for
    // its digits: 16777217 becomes 16777216 and 99999999 becomes 100000000, and the held way must
    // write these rounded numbers as well. For km the length counts and not the value: "0000001"
    // has seven digits and is left to the record. ":" lies close to ";" and must pass.
    const Row rows[] = {
        {"QQ9YHI", {"59", "1", "59", "9"}, "SSB", "JO40VH", "80", "960203;1403;QQ9YHI;1;59;001;59;009;;JO40VH;80;;;;"},
        {"QQ9YHI", {"", "", "0", "00"}, "", "JO40VH", "", "960203;1403;QQ9YHI;;;;;;;JO40VH;0;;;;"},
        {"QQ9YHI", {"059", "007", "0599", "0000012"}, "CW", "JO40VH", "000",
         "960203;1403;QQ9YHI;2;59;007;599;012;;JO40VH;0;;;;"},
        {"QQ9YHI", {"0000000", "00000000", "1000", "0001000"}, "FM", "JO40VH", "001000",
         "960203;1403;QQ9YHI;6;;;1000;1000;;JO40VH;1000;;;;"},
        {"QQ9YHI", {"99999999", "16777217", "12345678", "00000001"}, "RTTY", "JO40VH", "999999",
         "960203;1403;QQ9YHI;7;100000000;16777216;12345678;001;;JO40VH;999999;;;;"},
        {"QQ9YHI", {"1234567", "999999", "10", "100"}, "ATV", "JO40VH", "0000001", ""},
        {"", {"5", "12345", "55", "99"}, "mode", "", "7", "960203;1403;;;5;12345;55;099;;;7;;;;"},
        {"QQ5ABCDEFGHIJK", {"59", "1", "59", "9"}, "SSTV", "JO40VHJO40VHJO4", "12",
         "960203;1403;QQ5ABCDEFGHIJK;8;59;001;59;009;;JO40VHJO40VHJO4;12;;;;"},
        {"QQ\x81X", {"59", "1", "59", "9"}, "AM", "JO40VH", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO4\x94", "80", ""},
        {"QQ9;YHI", {"59", "1", "59", "9"}, "AM", "JO40VH", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO40;H", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO40VH\x7F", "80", ""},
        {"\x7F", {"59", "1", "59", "9"}, "AM", "JO40VH", "80", ""},
        {";", {"59", "1", "59", "9"}, "AM", "JO40VH", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO40VH;", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO40VHJO40VHJO4\xFF", "80", ""},
        {"QQ9YHI", {"59", "1", "59", "9"}, "AM", "JO40VHJO40VHJO4:", "80",
         "960203;1403;QQ9YHI;5;59;001;59;009;;JO40VHJO40VHJO4:;80;;;;"},
        {"QQ9YHI~/-", {"59", "1", "59", "9"}, "AM", "JO40VH", "80",
         "960203;1403;QQ9YHI~/-;5;59;001;59;009;;JO40VH;80;;;;"},
    };
    for (const Row& r : rows) {
        const HeldItems items(r.call, r.numbers, r.text8, r.locator, r.km);
        for (const bool modeWords : {true, false}) {
            std::array<char, ediHeldQsoRecordLineRoom> room{};
            // The end is one past the last byte written; a null pointer says that the line has to
            // be written from the record.
            const char* const end = putHeldEdiQsoRecordLine(room.data(), items.held, modeWords);
            if (r.line.empty()) {
                // Expected with and without mode codes, as the refusal comes from the call, the
                // locator or the km.
                EXPECT_EQ(end, nullptr) << r.call << " " << r.locator << " " << r.km;
                continue;
            }
            // Has to end the test on null, because the length is worked out from this pointer.
            ASSERT_NE(end, nullptr) << r.line;
            Text fromRecord;
            ediQsoRecordLine(items.record, modeWords, fromRecord);
            const Text line(room.data(), static_cast<std::size_t>(end - room.data()));
            EXPECT_EQ(line, fromRecord) << r.line << " " << modeWords;
            // The row holds the line with its code, so without codes the line made from the record
            // is the only measure.
            if (modeWords) {
                EXPECT_EQ(line, r.line);
            }
        }
    }
}

TEST(EdiAscii, GermanLettersTheGermanWayOthersAsQuestionMarks) {
    struct Row {
        std::string_view in;
        std::string_view out;
        bool replaced;
    };
    // The result tells of "?" only: German letters change the text and even its length, yet count
    // as nothing replaced. Each byte without a spelling gives one "?", so two such bytes give two.
    const Row rows[] = {
        {"QQ4RTV/P", "QQ4RTV/P", false},
        {"äöüÄÖÜß"_cp, "aeoeueAeOeUess", false},
        {"Straße 1, Köln"_cp, "Strasse 1, Koeln", false},
        {"Müller ½ é"_cp, "Mueller ? ?", true},
        {"\x80\xFF", "??", true},
        {"", "", false},
    };
    for (const Row& r : rows) {
        // Not empty beforehand, so that the row with empty input shows that the old text is
        // cleared.
        Text out = "held before";
        EXPECT_EQ(toEdiAscii(r.in, out), r.replaced) << r.out;
        EXPECT_EQ(out, r.out);
    }
}

TEST(EdiAscii, NoticesNameTheField) {
    DataFile data = smallContest();
    // Five fields go beyond ASCII, one of them with a German letter only, which leaves four
    // notices. They come from the header of the data, from the station values and from both
    // contacts.
    data.header.headerNote = "Fieldday ½"_cp;
    data.header.ownCall = "QQ4RTÖ"_cp;  // German: no notice
    data.contacts[1].call = "QQ5NSé"_cp;
    data.contacts[0].locator = "JO40V£"_cp;
    EdiHeaderValues station;
    station[*ediHeaderKeyIndex("RCity")] = "Montréal"_cp;
    EdiNotices notices;
    const ParsedEdi edi = parseEdi(ediFileOf(data, 1, station, notices));
    EXPECT_TRUE(edi.sevenBit);
    EXPECT_EQ(edi.header.at("TName"), "Fieldday ?");
    EXPECT_EQ(edi.header.at("PCall"), "QQ4RTOe");
    EXPECT_EQ(edi.header.at("RCity"), "Montr?al");
    EXPECT_EQ(edi.records[1][2], "QQ5NS?");
    EXPECT_EQ(edi.records[0][9], "JO40V?");
    // The notices are indexed below, so a wrong number must end the test here.
    ASSERT_EQ(notices.size(), 4u);
    // Contacts first (they are counted first), then the header in its order.
    EXPECT_NE(notices[0].find("Zeile 3, Locator"), Text::npos) << notices[0];
    EXPECT_NE(notices[1].find("Zeile 4, Rufzeichen"), Text::npos) << notices[1];
    EXPECT_NE(notices[2].find("TName"), Text::npos) << notices[2];
    EXPECT_NE(notices[3].find("RCity"), Text::npos) << notices[3];
}

TEST(EdiBand, TwoGroupsToABandOddSingleEvenMulti) {
    EXPECT_EQ(ediBand(1), "144 MHz");
    EXPECT_EQ(ediBand(2), "144 MHz");
    EXPECT_EQ(ediBand(5), "1,3 GHz");
    EXPECT_EQ(ediBand(20), "76 GHz");
    EXPECT_EQ(ediSection(13), "SINGLE");
    EXPECT_EQ(ediSection(14), "MULTI");
    // Groups run from 1 to 20 in whole numbers. 21 is odd and 1.5 lies between two groups of a
    // band, and still both give an empty text for band and section.
    for (const float outside : {0.f, 21.f, 1.5f, -1.f}) {
        EXPECT_EQ(ediBand(outside), "");
        EXPECT_EQ(ediSection(outside), "");
    }
}

}  // namespace
}  // namespace veldris
