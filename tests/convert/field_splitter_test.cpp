#include "convert/field_splitter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "convert/item_stream.h"
#include "support/program_run.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/numbers.h"

namespace veldris {
namespace {

// The line of the intermediate file for the split line text.
Text joinedLine(const FieldTable& t) {
    Text line;
    appendJoinedFields(t, line);
    return line;
}

// The same line as the stage writes it, behind what `line` already holds.
Text joinedLine(std::string_view lineText, std::optional<RecordKind> kind = std::nullopt) {
    FieldTable t;
    Text line = "held";
    appendJoinedLine(lineText, t, line, kind);
    EXPECT_EQ(line.substr(0, 4), "held");
    return line.substr(4);
}

std::string replaced(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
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

// The items of one line of the intermediate file, read back by the layout
// of its record; the line must hold exactly that many items.
struct RecordItems {
    std::vector<Text> texts;
    std::vector<float> numbers;
};

RecordItems readBack(std::string_view line, RecordKind kind) {
    testing::TempDir dir;
    testing::writeFile(dir / "tmp", Text(line) + "\r\n");
    FileTable files(dir.path().string());
    files.openInput(1, "tmp");
    RecordItems items;
    for (int k = 1; k <= fieldCount(kind); ++k) {
        try {
            if (isNumberItem(kind, k))
                items.numbers.push_back(readNumberItem(files.input(1)));
            else
                items.texts.push_back(readTextItem(files.input(1)));
        } catch (const Error&) {
            ADD_FAILURE() << "item " << k << " missing in '" << line << "'";
            return items;
        }
    }
    EXPECT_THROW(readTextItem(files.input(1)), Error) << "more items than fields in '" << line << "'";
    return items;
}

// A number field that a number read would not take whole is written as
// the number it begins with; the text fields beside it as without a record.
TEST(SplitLine, NumberFieldsReadBackAsOneItemOfTheNumberTheyBeginWith) {
    const std::string digits300(300, '1');
    struct Row {
        std::string field;
        std::string written;
    };
    const Row rows[] = {
        {"80", "80"},
        {"  80  ", "  80  "},
        {"", " "},
        {"12 34", "12"},
        {"5 9\"", "5"},
        {"5\"9", "5"},
        {"\"59", ""},
        {"12,5", "12"},
        {"5\t9", "5"},
        {"\t 7 x", "7"},
        {"1E3 x", "1E3"},
        {"&H1F 2", "&H1F"},
        {"-.5,", "-.5"},
        {digits300, digits300.substr(0, 255)},
        {"  " + digits300, digits300.substr(0, 255)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("km '" + r.field + "'");
        // The km, and the call sign with a blank that is quoted as a text.
        const std::string line = "19960203;1403;QQ9 YHI;59;1;59;9;SSB;JO40VH;" + r.field + ";1;E;;;";
        FieldTable t;
        splitLine(line, t);
        Text written;
        appendJoinedFields(t, written, RecordKind::Contact);
        EXPECT_EQ(written, "19960203,1403,\"QQ9 YHI\",59,1,59,9,SSB,JO40VH," + r.written + ",1,E, , ,");
        EXPECT_EQ(joinedLine(line, RecordKind::Contact), written);
        const RecordItems items = readBack(written, RecordKind::Contact);
        ASSERT_EQ(items.numbers.size(), 6u);
        const std::size_t lead = std::min(r.field.find_first_not_of(" \t"), r.field.size());
        EXPECT_EQ(items.numbers[4], textToNumber(r.field.substr(lead, 255)));
        EXPECT_EQ(items.texts[2], "QQ9 YHI");
    }
    // The head record's version is a number; its note a text, whose quotes
    // are written as without a record.
    for (const char* note : {"\"UKW\" Kontest", "UKW \"Kontest\"", "x,\"y\""}) {
        SCOPED_TRACE(note);
        const std::string line = std::string("KOPF;1.41 beta;") + note;
        FieldTable t;
        splitLine(line, t);
        Text withoutRecord;
        appendJoinedFields(t, withoutRecord);
        EXPECT_EQ(joinedLine(line, RecordKind::Head), replaced(withoutRecord, "\"1.41 beta\"", "1.41"));
        EXPECT_EQ(readBack(joinedLine(line, RecordKind::Head), RecordKind::Head).numbers,
                  std::vector<float>{textToNumber("1.41")});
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

// Lines with blanks in them (names, remarks) are joined as they are read;
// the line must be the one the split fields give, in every record's fields
// and where the blank meets a number field, another unusual byte, an empty
// field or the line's end.
TEST(SplitLine, LinesWithBlanksAreJoinedAsTheirSplitFields) {
    const std::vector<std::string> lines = {
        "19960203;1400;QQ0YQK;59;10;59;12;SSB;JN68RJ;316;1;E;QSL via Buero;;",
        "E;QQ4RTV/P;JO50JP;QQ4RTV;Erika Mustermann;Bergstr. 12;99999 Musterhausen;a;b;25;812;10;20000;1;2;3;0;0;0;0;0",
        "KOPF;1.41;UKW-Kontest Februar 1996",
        "a;;b;c",
    };
    std::vector<std::string> withBlanks;
    for (const std::string& line : lines) {
        for (std::size_t at = 0; at <= line.size(); ++at) {
            for (const char* put : {" ", "  ", " x", "x ", " , ", " \"", "\t ", " ;", "; "})
                withBlanks.push_back(line.substr(0, at) + put + line.substr(at));
            if (at < line.size()) withBlanks.push_back(line.substr(0, at) + " " + line.substr(at + 1));
        }
    }
    withBlanks.push_back(" ");
    withBlanks.push_back("   ;  ; ;");
    withBlanks.push_back(std::string(255, ' ') + "a b");  // longer than a number item
    withBlanks.push_back("a b;" + std::string(250, 'x'));
    const std::optional<RecordKind> kinds[] = {std::nullopt, RecordKind::Head, RecordKind::Station,
                                               RecordKind::Contact};
    for (const std::string& line : withBlanks) {
        for (const auto kind : kinds) {
            FieldTable t;
            splitLine(line, t);
            Text split;
            appendJoinedFields(t, split, kind);
            EXPECT_EQ(joinedLine(line, kind), split) << "line \"" << line << "\", kind "
                                                     << (kind ? static_cast<int>(*kind) : -1);
        }
    }
}

// The line a record line found whole in the buffer is joined to, and the
// bytes taken; nullopt when it is left to the general way.
struct FoundLine {
    std::size_t taken;
    Text joined;
};
std::optional<FoundLine> joinedWhereFound(std::string_view bytes, RecordKind kind) {
    // Room filled first, and compared past its end: nothing may go beyond it.
    std::vector<char> room(usualLineRoom + 8, '#');
    const UsualRecordLine found = joinUsualRecordLine(bytes, kind, room.data());
    EXPECT_EQ(std::string(room.data() + usualLineRoom, 8), "########");
    if (found.taken == 0) return std::nullopt;
    return FoundLine{found.taken, Text(room.data(), found.length)};
}

// The general way for a line text: split, then joined field by field.
Text splitAndJoined(std::string_view lineText, RecordKind kind) {
    FieldTable t;
    splitLine(lineText, t);
    Text line;
    appendJoinedFields(t, line, kind);
    return line;
}

const std::string usualContact = "19960203;1403;QQ9YHI;59;1;59;9;SSB;JO40VH;80;1;E;;;";

TEST(JoinUsualRecordLine, TakesTheUsualLinesAndJoinsThemAsTheGeneralWay) {
    struct Row {
        const char* name;
        std::string line;  // without its line end
        RecordKind kind;
        bool taken;
    };
    const std::string remark = "19960203;1400;QQ0YQK;59;10;59;12;SSB;JN68RJ;316;1;E;QSL via Buero;;";
    const Row rows[] = {
        {"contact", usualContact, RecordKind::Contact, true},
        {"remark with blanks", remark, RecordKind::Contact, true},
        {"blanks at both ends of a text field", replaced(remark, "QSL via Buero", " QSL  via "), RecordKind::Contact,
         true},
        {"blank field", replaced(remark, "QSL via Buero", " "), RecordKind::Contact, true},
        {"blank in the first field", replaced(usualContact, "19960203", "1996 0203"), RecordKind::Contact, true},
        {"every field empty", std::string(14, ';'), RecordKind::Contact, true},
        {"empty first and last fields", ";" + usualContact.substr(9) + "x", RecordKind::Contact, true},
        {"bytes above 127 and low bytes that are no separator",
         replaced(usualContact, "QQ9YHI", "M\x81ller!#&+()\x01\x7f\xff"), RecordKind::Contact, true},
        {"255 bytes ending in empty fields", std::string(241, 'x') + std::string(14, ';'), RecordKind::Contact, true},
        {"255 bytes", replaced(usualContact, ";E;", ";" + std::string(255 - usualContact.size() + 1, 'E') + ";"),
         RecordKind::Contact, true},
        {"head", "KOPF;1.41;UKW-Kontest Februar 1996", RecordKind::Head, true},
        {"station", "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0", RecordKind::Station,
         true},
        {"256 bytes", replaced(usualContact, ";E;", ";" + std::string(256 - usualContact.size() + 1, 'E') + ";"),
         RecordKind::Contact, false},
        {"a blank in front of the line", " " + usualContact, RecordKind::Contact, false},
        {"a blank in a number field", replaced(usualContact, ";59;1;", ";5 9;1;"), RecordKind::Contact, false},
        {"a blank behind a number", replaced(usualContact, ";59;1;", ";59 ;1;"), RecordKind::Contact, false},
        {"a TAB", replaced(usualContact, "SSB", "S\tSB"), RecordKind::Contact, false},
        {"a comma", replaced(usualContact, "SSB", "S,SB"), RecordKind::Contact, false},
        {"a comma in a field with a blank", replaced(remark, "via", "v,a"), RecordKind::Contact, false},
        {"a double quote", replaced(usualContact, "SSB", "S\"SB"), RecordKind::Contact, false},
        {"a quoted line", "\"" + usualContact + "\"", RecordKind::Contact, false},
        {"an end-of-file byte", replaced(usualContact, "SSB", "S\x1aSB"), RecordKind::Contact, false},
        {"14 fields", usualContact.substr(0, usualContact.size() - 1), RecordKind::Contact, false},
        {"16 fields", usualContact + ";", RecordKind::Contact, false},
        {"a contact as the station", usualContact, RecordKind::Station, false},
        {"empty line", "", RecordKind::Contact, false},
        {"256 bytes ending in empty fields", std::string(242, 'x') + std::string(14, ';'), RecordKind::Contact, false},
        {"a run of empty fields longer than a line", std::string(1000, ';'), RecordKind::Contact, false},
        {"a blank field longer than a line", "a; " + std::string(1000, ' ') + "b;" + std::string(12, ';'),
         RecordKind::Contact, false},
    };
    for (const Row& r : rows) {
        for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
            // The next line behind, whose bytes are no part of this one.
            const std::string bytes = r.line + lineEnd + usualContact + "\r\n";
            const auto found = joinedWhereFound(bytes, r.kind);
            EXPECT_EQ(found.has_value(), r.taken) << r.name;
            if (!found) continue;
            EXPECT_EQ(found->taken, r.line.size() + std::strlen(lineEnd)) << r.name;
            EXPECT_EQ(found->joined, splitAndJoined(r.line, r.kind)) << r.name;
            FieldTable t;
            Text direct;
            appendJoinedLine(r.line, t, direct, r.kind);
            EXPECT_EQ(found->joined, direct) << r.name;
        }
    }
}

// Whatever part of a line the buffer holds, the line is taken only with its
// line end, a CR only with the byte behind it.
TEST(JoinUsualRecordLine, ALineCutByTheBufferEndIsLeft) {
    const std::string bytes = usualContact + "\r\n";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const auto found = joinedWhereFound(std::string_view(bytes).substr(0, cut), RecordKind::Contact);
        EXPECT_EQ(found.has_value(), cut == bytes.size()) << cut;
    }
    const auto loneLf = joinedWhereFound(usualContact + "\n", RecordKind::Contact);
    ASSERT_TRUE(loneLf.has_value());
    EXPECT_EQ(loneLf->taken, usualContact.size() + 1);
}

// The first 64 bytes of a line are looked at as a whole, the rest block by
// block from the first byte that needs a look of its own: contacts whose
// call grows so that the line end, the run of empty fields before it and a
// remark with blanks fall before, across and behind that place.
TEST(JoinUsualRecordLine, LinesEndingAroundTheSixtyFourthByteAreJoinedAsTheGeneralWay) {
    int taken = 0;
    for (std::size_t grow = 0; grow <= 40; ++grow) {
        const std::string call = "QQ9YHI" + std::string(grow, 'X');
        for (const char* remark : {"", "QSL via Buero", " QSL", "QSL ", "a b c d e f g h i j k l m n o", "ab  "}) {
            for (std::size_t empty = 0; empty <= 17; ++empty) {
                // 12 fields, the remark, and `empty` more fields behind it.
                std::string line = "19960203;1403;" + call + ";59;1;59;9;SSB;JO40VH;80;1;E;" + remark;
                line += std::string(empty, ';');
                const RecordKind kind = empty == 8 ? RecordKind::Station : RecordKind::Contact;
                for (const char* lineEnd : {"\r\n", "\n"}) {
                    const auto found = joinedWhereFound(line + lineEnd + usualContact + "\r\n", kind);
                    FieldTable t;
                    splitLine(line, t);
                    if (t.fieldCount != fieldCount(kind)) {
                        EXPECT_FALSE(found.has_value()) << line;
                        continue;
                    }
                    if (!found) continue;
                    ++taken;
                    EXPECT_EQ(found->taken, line.size() + std::strlen(lineEnd)) << line;
                    EXPECT_EQ(found->joined, splitAndJoined(line, kind)) << line;
                }
            }
        }
    }
    EXPECT_GT(taken, 450);  // the contacts among them, every remark
}

// Blanks, separators and quotes put at every place of the usual lines: a
// line that is taken is joined as the general way joins it.
TEST(JoinUsualRecordLine, NearlyUsualLinesAreLeftOrJoinedAsTheGeneralWay) {
    const std::vector<std::pair<std::string, RecordKind>> lines = {
        {usualContact, RecordKind::Contact},
        {"19960203;1400;QQ0YQK;59;10;59;12;SSB;JN68RJ;316;1;E;QSL via Buero;;", RecordKind::Contact},
        {"E;QQ4RTV/P;JO50JP;QQ4RTV;Erika Mustermann;Bergstr. 12;99999 Musterhausen;a;b;25;812;10;20000;1;2;3;0;0;0;0;0",
         RecordKind::Station},
        {"KOPF;1.41;UKW-Kontest Februar 1996", RecordKind::Head},
    };
    int taken = 0;
    for (const auto& [line, kind] : lines) {
        for (std::size_t at = 0; at <= line.size(); ++at) {
            for (const char* put : {" ", "  ", " x", "x ", " , ", " \"", "\t ", ";", " ;", "; ", ";;", "\r", "\x1a"}) {
                const std::string changed = line.substr(0, at) + put + line.substr(at);
                const auto found = joinedWhereFound(changed + "\r\n", kind);
                if (!found) continue;
                ++taken;
                // Taken up to the first line end, as a line text read would.
                const std::string lineText = changed.substr(0, changed.find('\r'));
                EXPECT_EQ(found->taken, lineText.size() + (lineText.size() == changed.size() ? 2 : 1)) << changed;
                EXPECT_EQ(found->joined, splitAndJoined(lineText, kind)) << changed;
            }
        }
    }
    EXPECT_GT(taken, 100);  // the blanks in text fields
}

// A text field with blanks as the last field that holds anything, the way
// remarks stand: every place of the field in the line, blanks in front,
// inside and behind it, and any count of empty fields behind it. A line
// that is taken is joined as the general way joins it; the contacts with
// their remark in its place and no more than 15 fields behind are taken.
TEST(JoinUsualRecordLine, ATextFieldWithBlanksBeforeTheLastEmptyFieldsIsJoinedAsTheGeneralWay) {
    const std::vector<std::string> remarks = {
        "QSL via Buero", " QSL", "QSL ", "  ", " ", "a b", "a  b  ", "  a b", std::string(28, 'r') + " x",
        std::string(30, 'r') + " x", "x " + std::string(40, 'r'), "M\x81ller sagt \xe4", "a b c d e f g h i j k l m"};
    const std::vector<std::string> fields = {"19960203", "1400", "QQ0YQK", "59", "10", "59", "12", "SSB",
                                             "JN68RJ",   "316",  "1",      "E"};
    int taken = 0;
    for (const std::string& remark : remarks) {
        for (std::size_t place = 0; place <= fields.size(); ++place) {
            for (std::size_t empty = 0; empty <= 17; ++empty) {
                std::string line;
                for (std::size_t k = 0; k < place; ++k) line += fields[k] + ";";
                line += remark + std::string(empty, ';');
                FieldTable t;
                splitLine(line, t);
                for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
                    const auto found = joinedWhereFound(line + lineEnd + usualContact + "\r\n", RecordKind::Contact);
                    // Another count of fields is for the record check.
                    if (t.fieldCount != fieldCount(RecordKind::Contact)) {
                        EXPECT_FALSE(found.has_value()) << line;
                        continue;
                    }
                    if (!found) {
                        EXPECT_FALSE(place == 12 && empty == 2 && remark.size() < 28) << line;
                        continue;
                    }
                    ++taken;
                    EXPECT_EQ(found->taken, line.size() + std::strlen(lineEnd)) << line;
                    EXPECT_EQ(found->joined, splitAndJoined(line, RecordKind::Contact)) << line;
                }
            }
        }
    }
    EXPECT_GT(taken, 100);
}

// The contacts that follow one another are taken as a run: as many as
// joinUsualRecordLine takes one by one, up to the most asked for, each
// joined as it joins it and ended with CR LF.
TEST(JoinUsualContactLines, ARunIsTheLinesTakenOneByOne) {
    const std::string remark = "19960203;1400;QQ0YQK;59;10;59;12;SSB;JN68RJ;316;1;E;QSL via Buero;;";
    const std::vector<std::string> lines = {
        usualContact + "\r\n",
        remark + "\r\n",
        usualContact + "\n",
        replaced(remark, "QSL via Buero", " x ") + "\r",
        replaced(usualContact, "QQ9YHI", "QQ9YHI/P") + "\r\n",
        replaced(usualContact, ";E;", ";E;;") + "\r\n",  // 16 fields: the general way's
        usualContact + "\r\n",
    };
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    bytes += usualContact + "\r\n";
    for (std::size_t from = 0; from < lines.size(); ++from) {
        std::size_t at = 0;
        for (std::size_t k = 0; k < from; ++k) at += lines[k].size();
        for (std::size_t most = 1; most <= 8; ++most) {
            const std::string_view rest = std::string_view(bytes).substr(at);
            // One by one, as far as the run may go.
            Text expected;
            std::size_t taken = 0;
            std::size_t count = 0;
            for (; count < most; ++count) {
                std::vector<char> room(usualLineRoom);
                const UsualRecordLine line = joinUsualRecordLine(rest.substr(taken), RecordKind::Contact, room.data());
                if (line.taken == 0) break;
                expected += Text(room.data(), line.length) + "\r\n";
                taken += line.taken;
            }
            std::vector<char> room(most * (usualLineRoom + 2) + 8, '#');
            const UsualContactLines run = joinUsualContactLines(rest, room.data(), most);
            EXPECT_EQ(run.count, count) << from << " " << most;
            EXPECT_EQ(run.taken, taken) << from << " " << most;
            EXPECT_EQ(Text(room.data(), run.length), expected) << from << " " << most;
            EXPECT_EQ(std::string(room.data() + room.size() - 8, 8), "########");
        }
    }
    // The fifth line is the last of a run from the start, the sixth its own.
    std::vector<char> room(8 * (usualLineRoom + 2));
    EXPECT_EQ(joinUsualContactLines(bytes, room.data(), 8).count, 5u);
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

// The three records of a contest as the logger writes them, and as the
// intermediate file holds them.
const std::string head = "KOPF;1.41;Test\r\n";
const std::string station = "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";
const std::string contact = "19960203;1403;QQ9YHI;59;1;59;9;SSB;JO40VH;80;1;E;;;\r\n";
const std::string headers = head + station;
const std::string headLine = "KOPF,1.41,Test\r\n";
const std::string stationLine = "E,QQ4RTV/P,JO50JP,QQ4RTV,a,b,c,d,e,25,812,10,287,50986,851,49,0,0,0,0,0\r\n";
const std::string contactLine = "19960203,1403,QQ9YHI,59,1,59,9,SSB,JO40VH,80,1,E, , ,\r\n";
const std::string headerLines = headLine + stationLine;

// A hundred contacts, every seventh with a remark, every thirteenth with a
// TAB, which the general way drops, and the lines they become.
struct ManyContacts {
    std::string data;
    std::string lines;
};
ManyContacts hundredContacts() {
    ManyContacts many;
    for (int i = 0; i < 100; ++i) {
        const std::string call = "QQ" + std::to_string(i);
        if (i % 13 == 5) {
            many.data += replaced(replaced(contact, "QQ9YHI", call), ";SSB;", ";S\tSB;");
            many.lines += replaced(contactLine, "QQ9YHI", call);
        } else if (i % 7 == 3) {
            many.data += replaced(replaced(contact, "QQ9YHI", call), ";E;;;", ";E;QSL via Buero;;");
            many.lines += replaced(replaced(contactLine, "QQ9YHI", call), ",E, , ,", ",E,\"QSL via Buero\", ,");
        } else {
            many.data += replaced(contact, "QQ9YHI", call);
            many.lines += replaced(contactLine, "QQ9YHI", call);
        }
    }
    return many;
}

TEST(SplitDataFile, DataFilesBecomeIntermediateLines) {
    struct Row {
        const char* name;
        std::string data;
        std::string expected;
        int passes;  // line texts taken; one more dot than that is shown
    };
    const Row rows[] = {
        {"three records", headers + contact, headerLines + contactLine, 3},
        {"comma in a data line is text", headers + replaced(contact, "QQ9YHI", "QQ9,YHI"),
         headerLines + replaced(contactLine, "QQ9YHI", "\"QQ9,YHI\""), 3},
        {"leading blanks of the line only", headers + "   " + replaced(contact, ";SSB;", ";S B ,  c ;"),
         headerLines + replaced(contactLine, ",SSB,", ",\"S B ,  c \","), 3},
        {"quoted line", "\"KOPF;1.41;x,y\"\r\n" + station + "\"" + contact.substr(0, contact.size() - 2) + "\"\r\n",
         "KOPF,1.41,\"x,y\"\r\n" + stationLine + contactLine, 3},
        {"blanks and TABs behind the closing quote", headers + "\"" + contact.substr(0, contact.size() - 2) + "\" \t\n",
         headerLines + contactLine, 3},
        {"empty and blank lines are passed over", "\r\n" + head + "\r\n" + station + "  \t \r\n\t\n" + contact + "\r\n \r\n",
         headerLines + contactLine, 9},
        {"TAB dropped", headers + replaced(contact, "SSB", "S\tSB"), headerLines + contactLine, 3},
        {"lone LF and lone CR are line ends", head + replaced(station, "\r\n", "\n") + replaced(contact, "\r\n", "\r"),
         headerLines + contactLine, 3},
        {"LF CR: two line ends", replaced(headers + contact, "\r\n", "\n\r"), headerLines + contactLine, 6},
        {"CR CR LF: two line ends", replaced(headers + contact, "\r\n", "\r\r\n"), headerLines + contactLine, 6},
        {"empty fields past the record's end dropped",
         "KOPF;1.41;Test;\r\n" + replaced(station, "\r\n", ";;;\r\n") + replaced(contact, "\r\n", ";\r\n"),
         headerLines + contactLine, 3},
        {"end-of-file byte where a line starts ends the data", headers + contact + "\x1a" "c;d\r\n",
         headerLines + contactLine, 3},
        {"end-of-file byte behind blanks and TABs", headers + contact + " \t \x1a" "c;d\r\n",
         headerLines + contactLine, 4},
        {"empty file", "", "", 0},
        {"last line without line end", headers + contact.substr(0, contact.size() - 2), headerLines + contactLine, 3},
        {"contacts in several runs, remarks and other lines among them", headers + hundredContacts().data,
         headerLines + hundredContacts().lines, 2 + 100},
    };
    for (const Row& r : rows) {
        SplitRun run;
        testing::writeFile(run.dir / "OB960204.DAT", r.data);
        run.run();
        EXPECT_EQ(run.stopStatus, -1) << r.name << "\n" << run.dump();
        EXPECT_EQ(run.intermediate(), r.expected) << r.name;
        EXPECT_EQ(run.p.state.endOfFile, 1) << r.name;
        const std::string screen = run.screenText();
        EXPECT_EQ(screen.substr(0, 3), "QRX") << r.name;
        EXPECT_EQ(countOf(screen, "."), r.passes + 1 + 1) << r.name;  // the dots and the one in ".DAT"
        EXPECT_EQ(countOf(screen, "Datei OB960204.DAT zu Ende"), 1) << r.name;
    }
}

// A damaged line stops the stage before any of it is written: the
// intermediate file holds the records before it, and the message names the
// line as an editor counts lines, blank lines and every kind of line end
// included.
TEST(SplitDataFile, ADamagedLineStopsNamingItsLine) {
    const std::string bad = replaced(contact, ";SSB;", ";SSB;x;");  // 16 fields
    struct Row {
        const char* name;
        std::string data;
        int line;
        std::string written;  // the intermediate file at the stop
    };
    const Row rows[] = {
        {"a head line of 2 fields", "KOPF;1.41\r\n" + station, 1, ""},
        {"a station line of 22 fields", head + replaced(station, "\r\n", ";1\r\n"), 2, headLine},
        {"the fourth contact", headers + contact + contact + contact + bad + contact, 6,
         headerLines + contactLine + contactLine + contactLine},
        {"behind a hundred contacts", headers + hundredContacts().data + bad + contact, 103,
         headerLines + hundredContacts().lines},
        {"behind blank lines", "\r\n" + head + "\r\n \t\r\n" + station + bad, 6, headerLines},
        {"lone CR line ends", replaced(headers + contact + bad, "\r\n", "\r"), 4, headerLines + contactLine},
        {"lone LF line ends", replaced(headers + contact + bad, "\r\n", "\n"), 4, headerLines + contactLine},
        {"CR CR LF line ends", replaced(headers + contact + bad, "\r\n", "\r\r\n"), 7, headerLines + contactLine},
        {"LF CR line ends", replaced(headers + contact + bad, "\r\n", "\n\r"), 7, headerLines + contactLine},
        {"a quoted line before it", headers + "\"" + contact.substr(0, contact.size() - 2) + "\"\n" + bad, 4,
         headerLines + contactLine},
    };
    for (const Row& r : rows) {
        SplitRun run;
        testing::writeFile(run.dir / "OB960204.DAT", r.data);
        run.run();
        EXPECT_EQ(run.stopStatus, exitStatus::errorStop) << r.name;
        EXPECT_EQ(run.intermediate(), r.written) << r.name;
        const std::string expected = "Formatfehler: Datei OB960204.DAT, Zeile " + std::to_string(r.line) + " hat ";
        EXPECT_NE(run.screenText().find(expected), std::string::npos) << r.name << "\n" << run.dump();
        EXPECT_EQ(countOf(run.screenText(), "zu Ende"), 0) << r.name;
    }
}

// A line that the input buffer holds only in part is read as a line text
// and joined field by field; the same line held whole is joined where it
// lies. Blank lines in front put the first of two equal lines across the
// end of the first buffer at several places, the second lies whole in the
// next: both must give the same line.
TEST(SplitDataFile, ALineAcrossTheBufferEndIsWrittenAsTheSameLineHeldWhole) {
    const std::string lines[] = {
        contact,
        replaced(contact, ";E;;;", ";E;QSL via Buero;;"),
        replaced(contact, ";E;;;", ";E;x  y ; ;"),
        replaced(contact, "\r\n", ";\r\n"),  // an empty field too many
        replaced(contact, "SSB", "S\tSB"),
        "  " + contact,
        replaced(contact, "SSB", "S,SB"),
        replaced(contact, "\r\n", "\n"),
        replaced(contact, "\r\n", "\r"),
    };
    for (const std::string& line : lines) {
        for (const std::size_t shift : {std::size_t{1}, std::size_t{2}, std::size_t{9}, line.size() - 1, line.size()}) {
            SplitRun run;
            const std::string blankLines(InputFile::bufferSize - headers.size() - shift, '\n');
            testing::writeFile(run.dir / "OB960204.DAT", headers + blankLines + line + line);
            run.run();
            ASSERT_EQ(run.stopStatus, -1) << line << run.dump();
            const std::string tmp = run.intermediate();
            ASSERT_TRUE(tmp.starts_with(headerLines)) << line;
            const std::string both = tmp.substr(headerLines.size());
            const std::string first = both.substr(0, both.find("\r\n") + 2);
            EXPECT_EQ(both, first + first) << line << " at " << shift;
            if (line == contact) {
                EXPECT_EQ(first, contactLine);
            }
            EXPECT_EQ(run.p.state.dataLines.lineOfRecord(4), static_cast<long>(blankLines.size()) + 4);
        }
    }
}

TEST(SplitDataFile, ScreenShowsDotsMessageAndAnEmptyLine) {
    SplitRun run;
    testing::writeFile(run.dir / "OB960204.DAT", headers);
    run.run();
    EXPECT_EQ(run.screen.dump(1, 4), "QRX...\nDatei OB960204.DAT zu Ende\n\n\n");
    EXPECT_EQ(run.screen.cursorRow(), 4);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
}

TEST(SplitDataFile, ConvertsEveryLineWithoutALimit) {
    SplitRun run;
    std::string data = headers;
    for (int i = 0; i < 200001; ++i) data += contact;
    data += replaced(contact, "QQ9YHI", "QQ0LAST");
    testing::writeFile(run.dir / "OB960204.DAT", data);
    run.run();
    const std::string tmp = run.intermediate();
    EXPECT_EQ(countOf(tmp, "\r\n"), 200004);
    EXPECT_TRUE(tmp.ends_with(replaced(contactLine, "QQ9YHI", "QQ0LAST")));
    EXPECT_EQ(run.p.state.endOfFile, 1);
    EXPECT_EQ(countOf(run.screenText(), "zu Ende"), 1);
}

TEST(SplitDataFile, ReplacesAnEarlierIntermediateFile) {
    SplitRun run;
    testing::writeFile(run.dir / "tmp.$$$", "an older run's data, much longer than this one\r\n");
    testing::writeFile(run.dir / "OB960204.DAT", "a;1;b\r\n");
    run.run();
    EXPECT_EQ(run.intermediate(), "a,1,b\r\n");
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
        testing::writeFile(run.dir / "OB960204.DAT", "a;1;b\r\n");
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
        EXPECT_EQ(run.intermediate(), "a,1,b\r\n") << r.name;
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
