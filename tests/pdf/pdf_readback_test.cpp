// The PDF as a reader sees it, through Debian's tools: qpdf checks the
// file, pdfinfo tells the sheets, pdftotext gives back the text and where
// each word stands. A test whose tool is missing is skipped
// (tools/install-deps.sh installs qpdf and poppler-utils).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "log_pages.h"
#include "support/test_support.h"

namespace veldris {
namespace {

using testing::Page;

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

#define REQUIRE_TOOL(name) \
    if (!haveTool(name)) GTEST_SKIP() << name << " is not installed"

struct ToolRun {
    int status;
    std::string output;
};

ToolRun runTool(const std::string& command) {
    ToolRun run{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

// A PDF of the pages in a fresh directory, for the tools to read.
struct PdfFile {
    testing::TempDir dir;
    std::string path;

    explicit PdfFile(const std::vector<Page>& pages) : path((dir / "log.pdf").string()) {
        testing::writeFile(path, testing::pdfOf(pages));
    }
};

void expectQpdfClean(const PdfFile& pdf) {
    const ToolRun check = runTool("qpdf --check " + pdf.path);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

// The value of one "Name: value" line of pdfinfo.
std::string infoValue(const PdfFile& pdf, const std::string& name) {
    const ToolRun info = runTool("pdfinfo " + pdf.path);
    std::istringstream lines(info.output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name + ":")) return line.substr(line.find_first_not_of(' ', name.size() + 1));
    return "(no " + name + " in: " + info.output + ")";
}

// The text of each sheet, set out in columns of Courier's 6 points from
// the sheet's left edge, without blanks at the line ends.
std::vector<std::vector<std::string>> sheetTexts(const PdfFile& pdf, const std::string& range = "") {
    const ToolRun text = runTool("pdftotext -fixed 6 -enc UTF-8 " + range + " " + pdf.path + " -");
    std::vector<std::vector<std::string>> sheets;
    std::istringstream all(text.output);
    for (std::string sheet; std::getline(all, sheet, '\f');) {
        std::vector<std::string>& lines = sheets.emplace_back();
        std::istringstream in(sheet);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    if (!sheets.empty() && sheets.back().empty()) sheets.pop_back();  // after the last form feed
    return sheets;
}

// What a sheet's text should read: the lines as the log holds them
// (UTF-8 here), 12 columns in from the edge (the 25 mm of the left edge).
std::vector<std::string> expectedSheet(const Page& page) {
    std::vector<std::string> lines;
    for (const Text& line : page) {
        std::string utf8 = std::string(12, ' ') + cp437::toUtf8(line);
        utf8.erase(utf8.find_last_not_of(' ') + 1);
        lines.push_back(utf8);
    }
    return lines;
}

TEST(PdfReadback, LogsComeBackSheetBySheet) {
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    const char* logs[] = {
        "data/04029603.LOG",             // 9 pages of 35
        "tests/golden/three-q2.LOG",     // pages of one blank between them
        "tests/golden/three-q2-ff.LOG",  // form feeds, one after the total
        "tests/golden/three-q2-m3.LOG",  // a margin
    };
    for (const char* log : logs) {
        SCOPED_TRACE(log);
        const auto pages = testing::splitLogPages(testing::readFile(testing::sourcePath(log)));
        const PdfFile pdf(pages);
        expectQpdfClean(pdf);
        EXPECT_EQ(infoValue(pdf, "Pages"), std::to_string(pages.size()));
        EXPECT_EQ(infoValue(pdf, "Page size"), "595 x 842 pts (A4)");
        const auto sheets = sheetTexts(pdf);
        ASSERT_EQ(sheets.size(), pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(sheets[i], expectedSheet(pages[i])) << "sheet " << i + 1;
    }
}

// What the font draws of the bytes beyond ASCII, and the three bytes a
// string must escape, as a reader gives them back.
TEST(PdfReadback, UmlautsBoxLinesAndEscapes) {
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    Page page;
    for (const std::string_view line : {
             "Seite     : 1                       UKW-Kontest März 1996"_cp,
             "Grüße aus Köln: ÄÖÜ äöü ß, 5 µW, 20 °C"_cp,
             std::string_view("(QQ1ABC) \\ ((JO50))) \\\\ ("),
             "┌──┐ ╔══╗ │ ║ ┼ ╬ αΣπ █▒ ☺"_cp,
         })
        page.emplace_back(line);
    const PdfFile pdf({page});
    expectQpdfClean(pdf);
    const auto sheets = sheetTexts(pdf);
    ASSERT_EQ(sheets.size(), 1u);
    const std::string indent(12, ' ');
    EXPECT_EQ(sheets[0], (std::vector<std::string>{
                             indent + "Seite     : 1                       UKW-Kontest März 1996",
                             indent + "Grüße aus Köln: ÄÖÜ äöü ß, 5 µW, 20 °C",
                             indent + "(QQ1ABC) \\ ((JO50))) \\\\ (",
                             indent + "+--+ +==+ | | + + ??? ?? ?",
                         }));
}

// The fullest page (a margin of 9, 72 columns, 7 header lines, 60
// contacts and the total) stays on the sheet, with the binder's room on
// the left and room at the other edges for a printer that cannot print
// to the edge.
TEST(PdfReadback, FullestPageFitsTheSheet) {
    REQUIRE_TOOL("pdftotext");
    Page page;
    for (int line = 1; line <= 68; ++line) {
        const std::string number = std::to_string(line);
        page.push_back(std::string(9, ' ') + number + std::string(72 - number.size() - 1, 'W') + "#");
    }
    const PdfFile pdf({page});
    const auto sheets = sheetTexts(pdf);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0], expectedSheet(page));

    // Word boxes in points, from the top left corner.
    const ToolRun boxes = runTool("pdftotext -bbox " + pdf.path + " -");
    std::istringstream words(boxes.output);
    double left = 1e9, right = 0, top = 1e9, bottom = 0;
    int count = 0;
    for (std::string word; std::getline(words, word);) {
        double xMin, yMin, xMax, yMax;
        if (std::sscanf(word.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin, &xMax,
                        &yMax) != 4)
            continue;
        ++count;
        left = std::min(left, xMin);
        right = std::max(right, xMax);
        top = std::min(top, yMin);
        bottom = std::max(bottom, yMax);
    }
    ASSERT_EQ(count, 68);
    const double mm = 72 / 25.4;
    EXPECT_GE(left, 25 * mm + 9 * 6 - 0.5);  // the log's own margin on top of the binder's
    EXPECT_LE(right, 595 - 10 * mm);
    EXPECT_GE(top, 10 * mm);
    EXPECT_LE(bottom, 842 - 10 * mm);
}

// Past one node of the page tree (64 pages) and past a node of nodes: the
// sheets keep their order.
TEST(PdfReadback, ThousandsOfSheetsInOrder) {
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    std::vector<Page> pages;
    for (int i = 1; i <= 4097; ++i) pages.push_back({"Seite " + std::to_string(i)});
    const PdfFile pdf(pages);
    expectQpdfClean(pdf);
    EXPECT_EQ(infoValue(pdf, "Pages"), "4097");
    for (const int sheet : {1, 64, 65, 4096, 4097}) {
        const std::string n = std::to_string(sheet);
        const auto text = sheetTexts(pdf, "-f " + n + " -l " + n);
        ASSERT_EQ(text.size(), 1u) << "sheet " << n;
        EXPECT_EQ(text[0], std::vector<std::string>{std::string(12, ' ') + "Seite " + n});
    }
}

}  // namespace
}  // namespace veldris
