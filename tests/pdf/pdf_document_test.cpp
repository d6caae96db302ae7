// The PDF writer on its own, on every host: the characters it draws, the
// file's structure and the bytes themselves. pdf_readback_test.cpp reads
// the files back with Debian's PDF tools.
#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

#include "log_pages.h"
#include "support/test_support.h"

namespace veldris {
namespace {

using testing::addPage;
using testing::Page;

TEST(PdfCharacters, CodePage437AsCourierDrawsIt) {
    struct Row {
        unsigned char cp437;
        unsigned char drawn;
        const char* what;
    };
    const Row rows[] = {
        {'A', 'A', "ASCII"},
        {'(', '(', "ASCII, escaped in the string"},
        {0x84, 0xE4, "ä"},
        {0x94, 0xF6, "ö"},
        {0x81, 0xFC, "ü"},
        {0x8E, 0xC4, "Ä"},
        {0x99, 0xD6, "Ö"},
        {0x9A, 0xDC, "Ü"},
        {0xE1, 0xDF, "ß"},
        {0x82, 0xE9, "é"},
        {0xE6, 0xB5, "µ"},
        {0xF8, 0xB0, "°"},
        {0xFD, 0xB2, "²"},
        {0x9F, 0x83, "ƒ, outside Latin-1 but in the encoding"},
        {0xC4, '-', "single horizontal line"},
        {0xCD, '=', "double horizontal line"},
        {0xB3, '|', "single vertical line"},
        {0xBA, '|', "double vertical line"},
        {0xDA, '+', "corner"},
        {0xC5, '+', "crossing"},
        {0xCA, '+', "double tee"},
        {0x00, ' ', "byte 0 shows as a blank"},
        {0xFF, ' ', "no-break space"},
        {0xE0, '?', "Greek alpha"},
        {0xDB, '?', "full block"},
        {0xB0, '?', "shade"},
        {0x01, '?', "picture of a control byte"},
        {0x0C, '?', "form feed inside a line"},
        {0x7F, '?', "house"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(winAnsiByte(row.cp437), row.drawn) << row.what << " (byte " << int(row.cp437) << ")";
}

// No byte may come out as a code that the encoding leaves undefined or as
// a line end, which would end the string in the middle of a line.
TEST(PdfCharacters, EveryByteDrawsAGlyphOfTheEncoding) {
    for (int b = 0; b < 256; ++b) {
        const unsigned char drawn = winAnsiByte(static_cast<unsigned char>(b));
        const bool defined = (drawn >= 0x20 && drawn < 0x7F) || drawn == 0x83 || drawn > 0xA0;
        EXPECT_TRUE(defined) << "byte " << b << " as " << int(drawn);
    }
}

std::uint64_t numberAt(std::string_view s, std::size_t at) {
    std::uint64_t n = 0;
    std::from_chars(s.data() + at, s.data() + s.size(), n);
    return n;
}

// Every entry of the cross-reference table points at its object, and the
// trailer points at the table: what a reader needs to find any page
// without reading the file from the start.
void expectCrossReferencesHold(std::string_view pdf) {
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string_view::npos);
    const std::uint64_t table = numberAt(pdf, startxref + 10);
    ASSERT_EQ(pdf.substr(table, 7), "xref\n0 ");
    const std::uint64_t size = numberAt(pdf, table + 7);
    const std::size_t entries = pdf.find('\n', table + 7) + 1;
    ASSERT_EQ(pdf.substr(entries, 20), "0000000000 65535 f \n");
    for (std::uint64_t object = 1; object < size; ++object) {
        const std::string_view entry = pdf.substr(entries + 20 * object, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n") << "object " << object;
        const std::uint64_t offset = numberAt(entry, 0);
        const std::string head = std::to_string(object) + " 0 obj\n";
        ASSERT_EQ(pdf.substr(offset, head.size()), head) << "object " << object;
    }
    EXPECT_EQ(pdf.substr(entries + 20 * size, 8), "trailer\n");
    EXPECT_NE(pdf.find("/Size " + std::to_string(size) + " "), std::string_view::npos);
    EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
}

// The objects from their "N 0 obj" to their "endobj", by number.
std::map<std::uint64_t, std::string_view> objectsOf(std::string_view pdf) {
    std::map<std::uint64_t, std::string_view> objects;
    for (std::size_t at = pdf.find(" 0 obj\n"); at != std::string_view::npos; at = pdf.find(" 0 obj\n", at + 1)) {
        const std::size_t start = pdf.find_last_of('\n', at) + 1;
        objects[numberAt(pdf, start)] = pdf.substr(start, pdf.find("endobj", at) - start);
    }
    return objects;
}

// The numbers of the references "N 0 R" after a key.
std::vector<std::uint64_t> referencesAfter(std::string_view object, std::string_view key) {
    std::vector<std::uint64_t> found;
    std::size_t at = object.find(key);
    if (at == std::string_view::npos) return found;
    at += key.size();
    const std::size_t end = key == "/Kids [" ? object.find(']', at) : object.find(" 0 R", at) + 4;
    for (; at < end; at = object.find(" 0 R", at) + 4) {
        at = object.find_first_not_of(' ', at);
        if (at >= end) break;
        found.push_back(numberAt(object, at));
    }
    return found;
}

// The page tree from the catalogue down: every kid names its node as its
// parent, and every node counts the pages below it. Returns the pages in
// the order a reader shows them.
std::vector<std::uint64_t> pagesOfTree(std::string_view pdf) {
    const auto objects = objectsOf(pdf);
    std::vector<std::uint64_t> pages;
    const auto walk = [&](auto& self, std::uint64_t node, std::uint64_t parent) -> std::uint64_t {
        const std::string_view object = objects.at(node);
        const auto parents = referencesAfter(object, "/Parent ");
        EXPECT_EQ(parents, parent ? std::vector<std::uint64_t>{parent} : std::vector<std::uint64_t>{}) << object;
        if (object.find("/Type /Page ") != std::string_view::npos) {
            pages.push_back(node);
            return 1;
        }
        EXPECT_NE(object.find("/Type /Pages "), std::string_view::npos) << object;
        std::uint64_t count = 0;
        for (const std::uint64_t kid : referencesAfter(object, "/Kids [")) count += self(self, kid, node);
        EXPECT_NE(object.find("/Count " + std::to_string(count) + " "), std::string_view::npos) << object;
        return count;
    };
    const auto root = referencesAfter(objects.at(1), "/Pages ");
    EXPECT_EQ(root.size(), 1u);
    if (root.size() == 1) walk(walk, root[0], 0);
    return pages;
}

std::vector<Page> numberedPages(int count) {
    std::vector<Page> pages;
    for (int i = 1; i <= count; ++i) pages.push_back({"Seite " + std::to_string(i)});
    return pages;
}

// Pages of every size a drawing may have: from none to lines of many
// thousand bytes, each of which wants a backslash, so that the length of
// some drawings needs more than 16 bits.
std::vector<Page> pagesOfEveryLength(int count) {
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i) {
        Page page;
        const std::size_t width = i % 7 == 3 ? 40'000 : static_cast<std::size_t>(i * 37 % 500);
        for (int line = 0; line < i % 5; ++line) page.push_back(Text(width, i % 2 == 0 ? '(' : 'x'));
        pages.push_back(page);
    }
    return pages;
}

// The drawings of the contents streams, in the order of the file.
std::vector<std::string_view> drawingsOf(std::string_view pdf) {
    std::vector<std::string_view> drawings;
    for (std::size_t at = pdf.find("stream\nBT\n"); at != std::string_view::npos; at = pdf.find("stream\nBT\n", at)) {
        at += 7;
        drawings.push_back(pdf.substr(at, pdf.find("\nendstream\n", at) - at));
    }
    return drawings;
}

// The drawing of a sheet by the rule, one byte after the other: each line
// a string operand of the bytes that the encoding draws, with a backslash
// before a parenthesis and a backslash.
std::string drawingByTheRule(const Page& page) {
    std::string drawing = "BT\n/F1 10 Tf\n11 TL\n71 801 Td\n";
    for (const Text& line : page) {
        drawing += '(';
        for (const char c : line) {
            const auto drawn = static_cast<char>(winAnsiByte(static_cast<unsigned char>(c)));
            if (drawn == '(' || drawn == ')' || drawn == '\\') drawing += '\\';
            drawing += drawn;
        }
        drawing += ") '\n";
    }
    return drawing + "ET";
}

TEST(PdfStructure, CrossReferencesPointAtTheirObjects) {
    struct Row {
        const char* what;
        std::vector<Page> pages;
    };
    const Row rows[] = {
        {"the sample log", testing::splitLogPages(testing::readFile(testing::sourcePath("data/04029603.LOG")))},
        {"no page", {}},
        // Past one node of the page tree, and past a node of nodes.
        {"4097 pages", numberedPages(4097)},
        {"drawings of every length, past 64 KiB", pagesOfEveryLength(200)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectCrossReferencesHold(testing::pdfOf(row.pages));
    }
}

TEST(PdfStructure, PageTreeHoldsEveryPageInOrder) {
    for (const int count : {0, 1, 64, 65, 4096, 4097}) {
        SCOPED_TRACE(std::to_string(count) + " pages");
        const std::string pdf = testing::pdfOf(numberedPages(count));
        const auto pages = pagesOfTree(pdf);
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(count));
        // Each sheet draws its own number.
        const auto objects = objectsOf(pdf);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string_view page = objects.at(pages[i]);
            const auto contents = referencesAfter(page, "/Contents ");
            ASSERT_EQ(contents.size(), 1u) << page;
            ASSERT_NE(objects.at(contents[0]).find("(Seite " + std::to_string(i + 1) + ") '"), std::string_view::npos);
        }
    }
}

// Lines go into the drawing sixteen bytes, or a word of eight, at a time
// where no byte needs more than a copy: every byte value, those that need
// more and those next to them that do not, in every place of a word or of
// the pieces of sixteen (the last overlapping the one before), and lines
// of every length around them, come out as the rule says.
TEST(PdfDrawing, EveryByteInEveryPlaceAsTheByteByByteRule) {
    std::vector<Page> pages;
    for (int byte = 0; byte < 256; ++byte) {
        Page page;
        for (std::size_t length = 1; length <= 40; ++length)
            for (std::size_t place = 0; place < length; ++place) {
                Text line;
                for (std::size_t k = 0; k < length; ++k) line += static_cast<char>('a' + k % 26);
                line[place] = static_cast<char>(byte);
                page.push_back(line);
            }
        pages.push_back(page);
    }
    // Every byte value, in lines of every length up to a few words, plain
    // ASCII among them.
    Page everyByte;
    for (int length = 0; length <= 40; ++length) {
        Text line;
        for (int k = 0; k < length; ++k) line += static_cast<char>((length * 73 + k * 151) % 256);
        everyByte.push_back(line);
        const Text ascii = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        everyByte.push_back(ascii.substr(0, static_cast<std::size_t>(length)));
    }
    pages.push_back(everyByte);

    const std::string pdf = testing::pdfOf(pages);
    const std::vector<std::string_view> drawings = drawingsOf(pdf);
    ASSERT_EQ(drawings.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(drawings[i], drawingByTheRule(pages[i])) << "sheet " << i;
}

// A line given in two pieces (the margin and the text, as the club log
// gives it) draws as the line whole, wherever it is cut.
TEST(PdfDrawing, LineInTwoPiecesDrawsAsTheWholeLine) {
    const Text lines[] = {"", "Datum      |  utc  | Rufzeichen", "03.02.1996   14:00   QQ9YHI (P)    59001",
                          "M\x84rz \xC4\xC4\xC4\\ 12345678"};
    Page whole;
    std::vector<std::pair<Text, Text>> pieces;
    for (const Text& line : lines)
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            whole.push_back(line);
            pieces.emplace_back(line.substr(0, cut), line.substr(cut));
        }
    std::string inPieces;
    PdfDocument document([&](std::string_view b) { inPieces += b; });
    for (const auto& [margin, text] : pieces) document.addLine(margin, text);
    document.endPage();
    document.finish();
    EXPECT_EQ(inPieces, testing::pdfOf({whole}));
}

// The file goes out as it grows: each page is with the sink before the
// next is added, and no piece holds much more than a page.
TEST(PdfStructure, PagesReachTheSinkOneByOne) {
    std::string received;
    std::size_t largestPiece = 0;
    PdfDocument document([&](std::string_view bytes) {
        received += bytes;
        largestPiece = std::max(largestPiece, bytes.size());
    });
    for (const Page& page : numberedPages(3000)) {
        const std::size_t before = received.size();
        addPage(document, page);
        ASSERT_NE(std::string_view(received).substr(before).find("(" + page.front() + ") '"), std::string_view::npos)
            << page.front();
    }
    const std::size_t beforeFinish = received.size();
    document.finish();
    EXPECT_GT(received.size(), beforeFinish);
    EXPECT_LT(largestPiece, 70'000u) << "of " << received.size() << " bytes";
}

// No date, no document ID, nothing of the host: the same pages give the
// same bytes, on Debian and on Windows, now and later. A change of the
// layout renews the golden file.
TEST(PdfBytes, GoldenFileOfAGoldenLog) {
    const auto pages = testing::splitLogPages(testing::readFile(testing::sourcePath("tests/golden/three-q2-m3.LOG")));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(testing::pdfOf(pages), testing::readFile(testing::sourcePath("tests/golden/three-q2-m3.pdf")));
}

}  // namespace
}  // namespace veldris
