// The pages of a club log file and their PDF, for the PDF tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_document.h"

namespace veldris::testing {

using Page = std::vector<Text>;

// The pages of a .LOG: lines end with CR LF, a line of one blank or of a
// form feed ends a page, and a form feed after the total ends the last.
inline std::vector<Page> splitLogPages(std::string_view log) {
    std::vector<Page> pages(1);
    while (!log.empty()) {
        const std::size_t end = log.find("\r\n");
        const std::string_view line = log.substr(0, end);
        log.remove_prefix(end == std::string_view::npos ? log.size() : end + 2);
        if (line == " " || line == "\f") pages.emplace_back();
        else pages.back().emplace_back(line);
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

// One sheet of whole lines.
inline void addPage(PdfDocument& document, const Page& lines) {
    for (const Text& line : lines) document.addLine({}, line);
    document.endPage();
}

inline std::string pdfOf(const std::vector<Page>& pages) {
    std::string bytes;
    PdfDocument document([&](std::string_view b) { bytes += b; });
    for (const Page& page : pages) addPage(document, page);
    document.finish();
    return bytes;
}

}  // namespace veldris::testing
