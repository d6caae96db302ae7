#include "convert/item_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/error.h"
#include "text/numbers.h"

namespace veldris {
namespace {

using veldris::testing::errorOf;
using veldris::testing::TempDir;
using veldris::testing::writeFile;

// One read and what it must give: a text, a number, or error 62.
struct Read {
    enum Kind { TextItem, NumberItem, LineText, TextEnd, NumberEnd, LineEnd } kind;
    Text text;
    float number = 0;
};

Read T(std::string_view text) { return {Read::TextItem, Text(text)}; }
Read N(float number) { return {Read::NumberItem, {}, number}; }
Read L(std::string_view text) { return {Read::LineText, Text(text)}; }
const Read endT{Read::TextEnd, {}};
const Read endN{Read::NumberEnd, {}};
const Read endL{Read::LineEnd, {}};

struct StreamCase {
    const char* name;
    std::string content;
    std::vector<Read> reads;
};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

void runCase(const StreamCase& c) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "items", c.content);
    FileTable files(dir.path().string());
    files.openInput(1, "items");
    for (std::size_t k = 0; k < c.reads.size(); ++k) {
        SCOPED_TRACE("read " + std::to_string(k + 1));
        const Read& r = c.reads[k];
        switch (r.kind) {
        case Read::TextItem:
            EXPECT_EQ(readTextItem(files.input(1)), r.text);
            break;
        case Read::NumberItem:
            EXPECT_EQ(readNumberItem(files.input(1)), r.number);
            break;
        case Read::LineText:
            EXPECT_EQ(readLineText(files.input(1)), r.text);
            break;
        case Read::TextEnd:
        case Read::NumberEnd:
        case Read::LineEnd:
            try {
                if (r.kind == Read::TextEnd)
                    readTextItem(files.input(1));
                else if (r.kind == Read::NumberEnd)
                    readNumberItem(files.input(1));
                else
                    readLineText(files.input(1));
                ADD_FAILURE() << "no error 62";
            } catch (const Error& e) {
                EXPECT_EQ(e.number, err::inputPastEnd);
            }
            break;
        }
    }
}

// What a line text read tells besides the text: whether the line can be
// trusted, whether a line end closed it, and where the next read starts.
TEST(ItemStream, ALineTextTellsWhetherItsFieldsCanBeTrusted) {
    using veldris::LineText;
    const std::string endOfData = "(62)";
    const struct {
        const char* name;
        std::string content;
        LineText how;
        bool lineEnd;
        std::size_t kept;
        std::string next;  // the next line text, or endOfData; empty: not looked at
    } cases[] = {
        {"the longest line text", repeated('x', maxItemText) + "\r\nn", LineText::whole, true, maxItemText, "n"},
        {"one byte longer", repeated('x', maxItemText + 1) + "\r\nn", LineText::tooLong, true, maxItemText, ""},
        {"TABs do not count", repeated('\t', 9) + repeated('x', maxItemText) + "\nn", LineText::whole, true,
         maxItemText, "n"},
        {"a quoted line of the longest text", std::string("\"").append(repeated('q', maxItemText)).append("\"\nn"),
         LineText::whole, true, maxItemText, "n"},
        {"a quoted line one byte longer",
         std::string("\"").append(repeated('q', maxItemText + 1)).append("\"\nn"), LineText::tooLong, false,
         maxItemText, ""},
        {"a quote that is never closed", "\"a;b\r\nc;d\r\n", LineText::unclosedQuote, false, 10, ""},
        {"the last line without a line end", "a;b", LineText::whole, false, 3, endOfData},
        {"a quoted last line without a line end", "\"a;b\"", LineText::whole, false, 3, endOfData},
        {"blanks and TABs behind the closing quote", "\"a;b\" \t \r\nn", LineText::whole, true, 3, "n"},
        // Lines that hold nothing.
        {"an empty line", "\r\nn", LineText::blank, true, 0, "n"},
        {"blanks and TABs", "  \t \t \nn", LineText::blank, true, 2, "n"},
        {"a TAB before the end of the data", " \t\x1A" "n", LineText::blank, false, 0, endOfData},
        // A quoted text that holds a line end took in the lines behind it.
        {"CR LF inside the quotes", "\"a;b\r\nc;d\"\nn", LineText::lineEndInQuote, false, 8, ""},
        {"a lone LF inside the quotes", "\"a;b\nc;d\"\nn", LineText::lineEndInQuote, false, 7, ""},
        {"a lone CR inside the quotes", "\"a;b\rc;d\"\nn", LineText::lineEndInQuote, false, 7, ""},
        // Anything behind the closing quote would start a line text of its own.
        {"text behind the closing quote", "\"19950902\";1400;x\nn", LineText::textAfterQuote, false, 8, ""},
        {"a comma behind the closing quote", "\"a;b\",\r\nn", LineText::textAfterQuote, false, 3, ""},
        {"a second quote behind the closing one", "\"a;b\"\"\r\nn", LineText::textAfterQuote, false, 3, ""},
        // 0x1A ends the data only where a line starts.
        {"0x1A inside a line", "ab\x1A" "cd\n", LineText::endByteInside, false, 2, ""},
        {"0x1A at the end of a line", "a;b\x1A", LineText::endByteInside, false, 3, ""},
        {"0x1A inside the quotes", "\"a\x1A" "b\"\n", LineText::endByteInside, false, 3, ""},
        {"0x1A behind the closing quote", "\"ab\"  \x1A", LineText::endByteInside, false, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "items", c.content);
        FileTable files(dir.path().string());
        files.openInput(1, "items");
        Text text;
        const veldris::LineRead read = readLineText(files.input(1), text);
        EXPECT_EQ(read.how, c.how);
        EXPECT_EQ(read.lineEnd, c.lineEnd);
        EXPECT_EQ(text.size(), c.kept);
        if (c.next == endOfData) {
            EXPECT_THROW(readLineText(files.input(1)), Error);
        } else if (!c.next.empty()) {
            EXPECT_EQ(readLineText(files.input(1)), c.next);
        }
    }
}

TEST(ItemStream, ReadsItemsAsTheFileHoldsThem) {
    const std::vector<StreamCase> cases = {
        {"fields of a line, then the next line", "a,b,c\r\nd\r\n", {T("a"), T("b"), T("c"), T("d"), endT}},
        {"blank field as text", "a, ,c\r\n", {T("a"), T(""), T("c"), endT}},
        {"blank field as number", "a, ,c\r\n", {T("a"), N(0), T("c")}},
        {"empty last field", "a,b,\r\n", {T("a"), T("b"), T(""), endT}},
        {"empty line", "\r\n", {T(""), endT}},
        {"leading blanks dropped, trailing kept", "  ab  ,c", {T("ab  "), T("c"), endT}},
        {"TAB and LF dropped in a plain item", "a\tb\n,c", {T("ab"), T("c")}},
        {"LF alone is no line end", "a\nb\r\nc", {T("ab"), T("c")}},
        {"CR alone is a line end", "a\rb", {T("a"), T("b"), endT}},
        {"quoted item keeps commas", "\"x,y\"\r\nz", {T("x,y"), T("z"), endT}},
        {"quoted item keeps every byte", "\"a\r\n\t\x1A\"", {T("a\r\n\t\x1A"), endT}},
        {"unclosed quote takes the rest", "\"x,y\r\nz", {T("x,y\r\nz"), endT}},
        {"quote, blanks and comma consumed", "\"ab\"   ,c", {T("ab"), T("c"), endT}},
        {"quote, blanks and line end consumed", "\"ab\"  \r\n  c", {T("ab"), T("c"), endT}},
        {"quote after blanks opens a quoted item", "  \"a,b\",c", {T("a,b"), T("c")}},
        {"quote inside a plain item", "a\"b,c", {T("a\"b"), T("c")}},
        {"numbers end at a blank", "12 34,", {N(12), N(34), endN}},
        {"one text item with a blank", "12 34,", {T("12 34"), endT}},
        {"blanks before a comma belong to the number", "5   ,6", {N(5), N(6)}},
        {"blank text before a comma is text", "5 ,6", {T("5 "), T("6")}},
        {"number then line end", "5  \r\n6", {N(5), N(6), endN}},
        {"leading number of a text", "5A", {N(5), endN}},
        {"no leading number", "A5", {N(0), endN}},
        {"empty number item", ",5", {N(0), N(5), endN}},
        {"TAB and LF dropped in a number", "1\t2\n3", {N(123)}},
        // The field splitter quotes a field that holds a comma.
        {"quoted number item", "\"12,5\",3", {N(12), N(3), endN}},
        {"quoted number item, blanks and line end", "  \"7\"  \r\nx", {N(7), T("x"), endT}},
        {"quoted number item holds blanks", "\"1 2\",3", {N(1), N(3)}},
        {"unclosed quoted number item", "\"12,5", {N(12), endN}},
        {"quote inside a number item", "7\"8,9", {N(7), N(9)}},
        {"last line without line end", "a,b", {T("a"), T("b"), endT, endT}},
        {"0x1A ends a text item for good", "ab\x1A" "cd,e", {T("ab"), endT, endT, endN}},
        {"0x1A ends a number item for good", "12\x1A" "3", {N(12), endN, endT}},
        {"0x1A where an item starts", "a,\x1A", {T("a"), endT}},
        {"empty file", "", {endT, endN}},
        {"only blanks", "   ", {endN, endT}},
        {"number item of 255 bytes, then the rest",
         repeated('0', 254) + "789", {N(7), N(89), endN}},
        {"256th byte a blank", repeated('0', 254) + "7 89", {N(7), N(89)}},
        {"256th byte a comma", repeated('0', 254) + "7,9", {N(7), N(9)}},
        {"256th byte a TAB", repeated('0', 254) + "7\t9", {N(7), N(9)}},
        {"TABs do not count towards 255", std::string("\t").append(repeated('0', 254)).append("78"), {N(7), N(8)}},
        {"256th byte a letter", repeated('0', 254) + "7A", {N(7), T("A")}},
        {"CR of a line end at the end of the read buffer",
         repeated('x', InputFile::bufferSize - 1) + "\r\ny", {T(repeated('x', maxItemText)), T("y"), endT}},
        {"overlong plain item kept to its first 32750 bytes",
         repeated('x', 40000) + ",y", {T(repeated('x', maxItemText)), T("y"), endT}},
        {"overlong quoted item kept to its first 32750 bytes",
         std::string("\"").append(repeated('q', 3 * InputFile::bufferSize)).append("\",z"), {T(repeated('q', maxItemText)), T("z"), endT}},
        {"quoted item across the read buffer",
         repeated(' ', InputFile::bufferSize - 2) + "\"ab,cd\",e", {T("ab,cd"), T("e"), endT}},
    };
    for (const StreamCase& c : cases) runCase(c);
}

TEST(ItemStream, LineTextsOfAContestDataFile) {
    const std::vector<StreamCase> cases = {
        {"commas are text", "a;b,c;d\r\ne,f\r\n", {L("a;b,c;d"), L("e,f"), endL, endL}},
        {"CR LF, lone CR and lone LF end a line", "a\r\nb\rc\nd", {L("a"), L("b"), L("c"), L("d"), endL}},
        {"LF then CR are two line ends", "a\n\rb", {L("a"), L(""), L("b"), endL}},
        {"empty lines", "\n\r\n\r", {L(""), L(""), L(""), endL}},
        {"leading blanks dropped, trailing kept, TAB dropped", "  a\tb  \nc", {L("ab  "), L("c"), endL}},
        {"a blank line at the end is no line text", "a\n   ", {L("a"), endL}},
        {"quoted line keeps commas, semicolons and TABs", "\"a,b;c\tz\"\nd", {L("a,b;c\tz"), L("d"), endL}},
        {"quote, blanks and lone LF consumed", "\"ab\"  \n  c", {L("ab"), L("c"), endL}},
        {"quote inside a line", "a\"b,c\n", {L("a\"b,c"), endL}},
        {"0x1A where a line starts", "a\n\x1A" "b", {L("a"), endL}},
        {"empty file", "", {endL}},
        {"overlong line kept to its first 32750 bytes", repeated('x', 40000) + ",y\nz",
         {L(repeated('x', maxItemText)), L("z"), endL}},
        {"CR of a line end at the end of the read buffer",
         repeated('x', InputFile::bufferSize - 1) + "\r\ny", {L(repeated('x', maxItemText)), L("y"), endL}},
    };
    for (const StreamCase& c : cases) runCase(c);
}

// Items are scanned several bytes at a time: each byte that ends or
// interrupts an item, at every place of an item up to three words long,
// behind bytes of every kind that never stop one (high ones included, and
// low ones, a blank and a "+", that a word scan cannot tell from a stop).
TEST(ItemStream, EveryStopByteAtEveryPlaceOfALongItem) {
    const std::string plain = "ab\x81 \xE1.-/;0+9\xFFZ";
    const auto textOf = [&](std::size_t length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i) t += plain[i % plain.size()];
        return t;
    };
    const auto digitsOf = [](std::size_t length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i) t += static_cast<char>('1' + i % 9);
        return t;
    };
    std::vector<StreamCase> cases;
    for (std::size_t at = 1; at <= 24; ++at) {
        const std::string text = textOf(at);
        const std::string digits = digitsOf(at);
        const float number = textToNumber(digits);
        cases.push_back({"comma", text + ",z", {T(text), T("z"), endT}});
        cases.push_back({"CR LF", text + "\r\nz", {T(text), T("z"), endT}});
        cases.push_back({"0x1A", text + "\x1A" "z", {T(text), endT}});
        cases.push_back({"TAB", text + "\tz,y", {T(text + "z"), T("y"), endT}});
        cases.push_back({"LF", text + "\nz,y", {T(text + "z"), T("y"), endT}});
        cases.push_back({"number, comma", digits + ",5", {N(number), N(5), endN}});
        cases.push_back({"number, blank", digits + " 5", {N(number), N(5), endN}});
        cases.push_back({"number, CR", digits + "\r5", {N(number), N(5), endN}});
        cases.push_back({"number, 0x1A", digits + "\x1A" "5", {N(number), endN}});
        cases.push_back({"number, TAB", digits + "\t5", {N(textToNumber(digits + "5")), endN}});
        cases.push_back({"line, CR", text + ",\rz", {L(text + ","), L("z"), endL}});
        cases.push_back({"line, LF", text + "\nz", {L(text), L("z"), endL}});
        cases.push_back({"line, 0x1A", text + "\x1Az", {L(text), endL}});
        cases.push_back({"line, TAB", text + "\t" + text, {L(text + text), endL}});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("item of " + std::to_string(i / 14 + 1) + " bytes");
        runCase(cases[i]);
    }
}

// The ways a contact's items are read from a usual line: the general
// reads of a text and a number; where an item has a usual form, a report
// of two or three digits, a serial number of up to eight, a one-digit
// flag, a one-byte text; and, as the last way, the three empty items at a
// contact's end taken together.
enum class Way { text, oneByte, number, report, serial, digit, threeEmpty };

// Reads `line` in one pass, each item its way (the last, a text or a
// number, with the line end), or finds it no usual line, as told; then
// each item must be what the item read of its kind gives, and the next read
// starts behind the line. A line that is no usual one is left untouched.
void checkReads(const std::string& line, const std::vector<Way>& ways, bool expectUsual) {
    TempDir dir;
    writeFile(dir / "items", line + "next,");
    FileTable files(dir.path().string());
    files.openInput(1, "items");
    files.openInput(2, "items");
    UsualLine::Room room;
    UsualLine usual(files.input(1), room);
    bool read = true;
    for (std::size_t k = 0; k < ways.size() && read; ++k) {
        SCOPED_TRACE("item " + std::to_string(k + 1));
        const bool last = k + 1 == ways.size();
        const Way way = ways[k];
        if (way == Way::threeEmpty) {
            // Texts held before that are not empty: an item left as it was shows.
            std::array<Text, 3> texts = {"x", "", "yy"};
            read = usual.emptyTexts(texts[0], texts[1], texts[2]);
            if (read) {
                for (const Text& text : texts) EXPECT_EQ(text, readTextItem(files.input(2)));
            }
            continue;
        }
        if (way == Way::text || way == Way::oneByte) {
            Text text = way == Way::oneByte ? "b" : "before";
            read = way == Way::oneByte ? usual.text<1>(text) : usual.text(text, last);
            if (read) {
                EXPECT_EQ(text, readTextItem(files.input(2)));
            }
            continue;
        }
        float number = -1;
        read = way == Way::report   ? usual.report(number)
               : way == Way::serial ? usual.serial(number)
               : way == Way::digit  ? usual.digit(number)
                                    : usual.number(number, last);
        if (read) {
            EXPECT_EQ(number, readNumberItem(files.input(2)));
        }
    }
    EXPECT_EQ(read, expectUsual);
    if (read) {
        EXPECT_EQ(readTextItem(files.input(1)), "next");
    } else {
        files.closeFile(2);
        files.openInput(2, "items");
        // Nothing consumed: the item reads start at the line's start, up to
        // the end of the data where a line has none.
        const std::size_t items = ways.size() + (ways.back() == Way::threeEmpty ? 2 : 0);
        for (std::size_t k = 0; k < items; ++k) {
            Text left, fresh;
            EXPECT_EQ(errorOf([&] { left = readTextItem(files.input(1)); }),
                      errorOf([&] { fresh = readTextItem(files.input(2)); }));
            EXPECT_EQ(left, fresh);
        }
    }
}

// Reads `line` (4 items) once as texts and once as numbers in one pass, or
// finds it no usual line, as told (checkReads).
void checkUsualLine(const std::string& line, bool expectUsual) {
    for (const Way way : {Way::text, Way::number}) {
        SCOPED_TRACE(way == Way::number ? "as numbers" : "as texts");
        checkReads(line, std::vector<Way>(4, way), expectUsual);
    }
}

// The one-pass read of a usual line must give what the item reads give, or
// leave the line to them untouched.
TEST(ItemStream, AUsualLineReadInOnePassOrLeftToTheItemReads) {
    const std::string longest(254 - 6, '7');
    const struct {
        const char* name;
        std::string line;
        bool usual;
    } rows[] = {
        {"texts", "19960203,1403,QQ9YHI/P,SSB\r\n", true},
        {"numbers", "59,001,-5.5E+2,&H1F\r\n", true},
        {"empty items", ",,,\r\n", true},
        {"text bytes below the comma", "+1,&!#,(*),'%'\r\n", true},
        {"the longest", "1,2,3," + longest + "\r\n", true},
        {"one byte too long", "1,2,3," + longest + "7\r\n", false},
        {"an item too few", "a,b,c\r\n", false},
        {"an item too many", "a,b,c,d,e\r\n", false},
        {"an item too many, all in eight bytes", ",,,,\r\n", false},
        {"commas only up to the last item", "abc,d,e,fghijklmnop\r\n", true},
        {"a CR before the last item", "a,b,c\r\n,d\r\n", false},
        {"long items across eight bytes", "QQ9YHI/P,19960203,JO40VH,1234567890123\r\n", true},
        {"items of 15 and 16 bytes", "abcdefghijklmno,abcdefghijklmnop,ABCDEFGHIJKLMNO,ABCDEFGHIJKLMNOP\r\n", true},
        {"bytes from 0x80 on", "\xB0\xB9,5\xB5,\xFF\x80\xAC,\xBA\r\n", true},
        {"short quoted items", "\"\",\"QSL via Buero\",\"a, b\",\"14 bytes, quote\"\r\n", true},
        {"a quoted item of 15 bytes", "\"15 bytes, quoted\",b,c,d\r\n", true},
        {"a comma inside quotes behind the 16th byte", "\"abcdefghijklmno,x\",b,\"c\",d\r\n", true},
        {"a closing quote and a comma behind the 16th byte", "\"abcdefghijklmno\",b,c,d\r\n", true},
        {"a blank alone at the end", "a,b,c, \r\n", true},
        {"a quoted item over eight bytes with commas", "\"QSL, via, Buero\",b,c,d\r\n", true},
        {"a quote after commas in eight bytes", "a,b,c,\"d,e,f,g,h\"\r\n", true},
        {"leading blanks", "a, b,  c,d\r\n", true},
        {"blanks only", " ,  , ,d\r\n", true},
        {"quoted", "\"b, c\r\n\t\x1A\", \"d\",\"\",\"12\"\r\n", true},
        {"a blank inside", "a,b c,d,e\r\n", false},
        {"a blank behind", "a,b ,c,d\r\n", false},
        {"a quote inside", "a,b\"c\",d,e\r\n", false},
        {"text behind the closing quote", "a,\"b\"c,d,e\r\n", false},
        {"a blank behind the closing quote", "a,\"b\" ,d,e\r\n", false},
        {"a quote not closed", "a,b,c,\"d\r\n", false},
        {"a quoted line end", "a,b,c,\"d\"\r\n", true},
        {"a TAB", "a,b\tc,d,e\r\n", false},
        {"an LF", "a,b\nc,d,e\r\n", false},
        {"a lone CR", "a,b\rc,d,e\r\n", false},
        {"0x1A", "a,b\x1A" "c,d,e\r\n", false},
        {"a lone CR at the end", "a,b,c,d\r", false},
        {"no line end", "a,b,c,d", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        checkUsualLine(row.line, row.usual);
    }
}

// The same reads of lines that hold every form of number item, and of lines
// where the buffer ends: the line whole near the buffer's end, or cut there.
TEST(ItemStream, AUsualLineOfNumbersOrAtTheBuffersEnd) {
    const struct {
        const char* name;
        std::string line;
        bool usual;
    } rows[] = {
        {"one to seven digits", "1,12,1234567,0000000\r\n", true},
        {"three to six digits", "123,1234,12345,123456\r\n", true},
        {"digits and the bytes around them", "5/,0:,9\xB9,\xB0\r\n", true},
        {"a digit behind a digit's byte plus 0x80", "\xB5" "5,\xC0" "1,\xAF" "2,\x7F" "3\r\n", true},
        {"eight and nine digits", "12345678,123456789,16777217,99999999\r\n", true},
        {"leading zeros", "0001,00000000000000001,0,00\r\n", true},
        {"a sign, a point, an exponent", "-5,+5,5.,.5E2\r\n", true},
        {"digits and text", "5a,a5,5/,12:00\r\n", true},
        {"radix forms", "&H7FFF,&O17,&B101,&HFFFF\r\n", true},
        {"blanks in front of digits", " 1,  22, 333,4\r\n", true},
        {"quoted digits", "\"1\",\"22\",\" 3\",\"4 \"\r\n", true},
        {"digits and a blank behind", "1 ,2,3,4\r\n", false},
        {"digits around a blank", "1 2,3,4,5\r\n", false},
        {"digits and a TAB", "1\t2,3,4,5\r\n", false},
        {"digits up to a CR alone", "1,2,3,4\r5\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        checkUsualLine(row.line, row.usual);
    }
    // The lines of a file of 64 KiB and more: wherever the buffer ends
    // behind a line, or inside it, it is read as it is far from the end.
    const std::string line = "19960203,1403,QQ9YHI/P,599\r\n";
    for (std::size_t shift = 0; shift <= 300; ++shift) {
        SCOPED_TRACE("shifted by " + std::to_string(shift));
        std::string bytes = std::string(InputFile::bufferSize - 300 + shift, 'x') + "\r\n";
        for (int k = 0; k < 14; ++k) bytes += line;
        TempDir dir;
        writeFile(dir / "items", bytes + "next,");
        FileTable files(dir.path().string());
        files.openInput(1, "items");
        files.openInput(2, "items");
        readTextItem(files.input(1));
        readTextItem(files.input(2));
        for (int k = 0; k < 14; ++k) {
            SCOPED_TRACE("line " + std::to_string(k + 1));
            UsualLine::Room room;
            UsualLine usual(files.input(1), room);
            std::array<Text, 4> items;
            bool read = true;
            for (std::size_t i = 0; i < items.size() && read; ++i) read = usual.text(items[i], i + 1 == items.size());
            if (!read) {
                for (Text& item : items) item = readTextItem(files.input(1));
            }
            for (const Text& item : items) ASSERT_EQ(item, readTextItem(files.input(2)));
        }
        EXPECT_EQ(readTextItem(files.input(1)), "next");
    }
}

// The items left of a line as rest() takes them or not, and where the look
// of a later pass, which finds the line end alone, ends the line: where
// rest() takes the line, at the same place; without LF behind the first CR,
// or with it 63 bytes or more behind the items' start, nowhere. The usual
// form that rest() looks for first, and the forms next to it, are taken
// as the look at every form takes them.
TEST(ItemStream, AHeldLineTakenAgainEndsWhereItsItemsLeftEnd) {
    const struct {
        std::string rest;
        bool taken;
        bool found;
    } rows[] = {
        {"1,E, , ,\r\n", true, true},
        {"1,E,\"QSL via Buero\", ,\r\n", true, true},
        {"1,E,,,\r\n", true, true},
        {"1,E,\" \",\"\",\"t 15\"\r\n", true, true},
        {"1,E," + std::string(40, 'z') + ", ,\r\n", true, true},
        {"1,E, , , ,\r\n", false, true},
        {"1,E,\"a,b\", ,\r\n", false, true},
        {"1,E,  , ,\r\n", false, true},
        {"1,E, , ,\r\r\n", false, false},
        {"1,E, , ,\r", false, false},
        {"1,E, , ," + std::string(54, 'z') + "\r\n", true, true},
        {"1,E, , ," + std::string(55, 'z') + "\r\n", false, false},
        {"-,\xFF, , ,\r\n", true, true},
        {"\xB0,\x80, , ,\r\n", true, true},
        {",E, , ,\r\n", true, true},
        {"1,, , ,\r\n", true, true},
        {" ,E, , ,\r\n", true, true},
        {"\",E, , ,\r\n", false, true},
        {"1,\r, , ,\r\n", false, false},
        {"1,E,\n, ,\r\n", false, true},
        {"1,E, , ,\r\r", false, false},
        {"1,E, , \r\n", false, true},
        {"1;E, , ,\r\n", false, true},
        {"1,E; , ,\r\n", false, true},
        {"1,E, ; ,\r\n", false, true},
        {"1,E, , ,\n\r\n", false, true},
        {"12,E, , ,\r\n", true, true},
        {"1,EE, , ,\r\n", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rest);
        // The line's first items, passed as a reader passes them, then the
        // rest and bytes behind it, as far as the look may load.
        std::string held = "19960203,1403," + row.rest;
        held.resize(HeldLine::heldBytes, 'x');
        HeldLine line(held);
        std::string_view date, time;
        ASSERT_TRUE((line.digitTexts<8, 4>(date, time)));
        const std::size_t size = 14 + row.rest.size();
        EXPECT_EQ(line.rest<5>(), row.taken ? size : 0);
        EXPECT_EQ(line.anyRest(5), row.taken ? size : 0);
        EXPECT_EQ(line.lineEnd(), row.found ? size : 0);
    }
}

// A held line's first ten items are looked at in pieces of 64 bytes, each
// piece from an item's start: a call and a mode of every length put the
// items behind them at every place around a piece's end, where each item
// must still be found whole, and a byte that no item holds must still be
// seen as such.
TEST(ItemStream, AHeldLinesItemsAcrossTheBytesLookedAtOnce) {
    for (std::size_t callLength = 1; callLength <= 15; ++callLength) {
        for (std::size_t modeLength = 0; modeLength <= 15; ++modeLength) {
            const std::vector<std::string> items = {
                "19960203", "1403", "Q" + std::string(callLength - 1, 'A'), "599", "12345678", "57", "7",
                std::string(modeLength, 'M'), "JO40VH", "123456"};
            for (const char* bad : {"", "digit", "text"}) {
                std::vector<std::string> written = items;
                if (std::string(bad) == "digit") written[9] = "12x456";
                if (std::string(bad) == "text") written[8] = "JO40VH" + std::string(10, 'K');
                std::string held;
                for (const std::string& item : written) held += item + ",";
                held += "1,E, , ,\r\n";
                const std::size_t size = held.size();
                held.resize(HeldLine::heldBytes, 'x');
                SCOPED_TRACE(held.substr(0, size));
                HeldLine line(held);
                std::array<std::string_view, 10> found;
                const bool digits[10] = {false, false, false, true, true, true, true, false, false, true};
                ASSERT_TRUE((line.digitTexts<8, 4>(found[0], found[1])));
                bool all = true;
                for (std::size_t k = 2; k < 10 && all; ++k) all = digits[k] ? line.digits(found[k]) : line.text(found[k]);
                EXPECT_EQ(all, std::string(bad).empty());
                if (!all) continue;
                for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(found[k], written[k]) << "item " << k + 1;
                EXPECT_EQ(line.rest<5>(), size);
            }
        }
    }
}

// Each usual form is taken at once, and any other item read the general
// way: every one must still be what the item read of its kind gives.
TEST(ItemStream, TheUsualFormsOfAContactsItems) {
    const std::vector<Way> exchange = {Way::report, Way::serial, Way::report, Way::digit, Way::oneByte, Way::number};
    const struct {
        const char* name;
        std::string line;
        bool usual;
    } rows[] = {
        {"usual forms", "59,1,57,0,E,80\r\n", true},
        {"a tone's digit, a long serial", "599,12345678,579,1,E,80\r\n", true},
        {"serials of every length", "59,1234,59,1,E,1\r\n", true},
        {"five and nine digits", "59,12345,59,1,E,123456789\r\n", true},
        {"a nine-digit serial", "59,123456789,59,1,E,1\r\n", true},
        {"a report of one digit and of four", "5,1,5999,1,E,1\r\n", true},
        {"empty items", ",,,,,\r\n", true},
        {"signs and points", "-5,+1,5.9,1.,-,.5\r\n", true},
        {"digits and a letter", "5a,1b,59a,1a,EE,1\r\n", true},
        {"bytes next to the digits", "/9,:1,9/,/,:,0\r\n", true},
        {"bytes 0x80 above the digits", "\xB5\xB9,\xB1,5\xB9,\xB0,\xB0,1\r\n", true},
        {"quoted", "\"59\",\"1\",\" 5\",\"1\",\"E\",1\r\n", true},
        {"blanks in front", " 59, 1, 59, 1, E,1\r\n", true},
        {"a blank alone", " , , , , ,1\r\n", true},
        {"a blank behind a report", "59 ,1,59,1,E,1\r\n", false},
        {"a blank behind a flag", "59,1,59,1 ,E,1\r\n", false},
        {"a TAB in a serial", "59,1\t2,59,1,E,1\r\n", false},
        {"a one-byte text below the comma", "59,1,59,1,+,1\r\n", true},
        {"a lone CR behind a report", "59\r,1,59,1,E,1\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        checkReads(row.line, exchange, row.usual);
    }
}

// The last three items of a line taken together where they are empty, as
// stage 1 writes empty fields, and any other end of the line read item by
// item: a text, then those three, must give what the item reads give, or
// leave the line to them untouched. The texts held before are not empty,
// so an item left as it was shows.
TEST(ItemStream, TheEmptyLastItemsOfAUsualLineTakenTogether) {
    const std::string upToTheLimit(247, 'q');
    const struct {
        const char* name;
        std::string line;
        bool usual;
    } rows[] = {
        {"empty fields", "E, , ,\r\n", true},
        {"a remark", "E,\"QSL via Buero\", ,\r\n", true},
        {"texts", "E,a,bc,def\r\n", true},
        {"empty items without blanks", "E,,,\r\n", true},
        {"a blank missing in the middle", "E, ,,\r\n", true},
        {"a blank before the line end", "E, , , \r\n", true},
        {"two blanks", "E,  , ,\r\n", true},
        {"a quoted blank", "E,\" \", ,\r\n", true},
        {"the line end up to the limit", "\"" + upToTheLimit + "\", , ,\r\n", true},
        {"the line end past the limit", "\"" + upToTheLimit + "q\", , ,\r\n", false},
        {"an item too few", "E, ,\r\n", false},
        {"an item too many", "E, , , ,\r\n", false},
        {"a lone CR", "E, , ,\r", false},
        {"a lone LF", "E, , ,\n", false},
        {"a TAB", "E, ,\t,\r\n", false},
        {"0x1A", "E, , ,\x1A\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        checkReads(row.line, {Way::text, Way::threeEmpty}, row.usual);
    }
}

TEST(ItemStream, ReadsOnlyOpenInputFiles) {
    TempDir dir;
    FileTable files(dir.path().string());
    files.openOutput(2, "out");
    const struct {
        const char* name;
        int number;
        int expected;
    } rows[] = {{"not open", 1, err::badFileNumber}, {"output file", 2, err::badFileMode}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            readTextItem(files.input(row.number));
            ADD_FAILURE() << "text item read";
        } catch (const Error& e) {
            EXPECT_EQ(e.number, row.expected);
        }
        try {
            readNumberItem(files.input(row.number));
            ADD_FAILURE() << "number item read";
        } catch (const Error& e) {
            EXPECT_EQ(e.number, row.expected);
        }
    }
}

}  // namespace
}  // namespace veldris
