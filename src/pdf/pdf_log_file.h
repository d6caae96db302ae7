// The club log as a PDF file: its page texts, one log page on each sheet,
// written to file 2, which replaces the target only when it is complete.
#pragma once

#include <optional>
#include <vector>

#include "control/program.h"
#include "logwriter/club_log.h"
#include "pdf/pdf_document.h"

namespace veldris {

class PdfLogFile : public ClubLogSink {
public:
    explicit PdfLogFile(Program& p) : p_(p) {}

    void open() override;
    void pageLine(PageLine kind, int page, std::string_view margin, std::string_view text) override;
    // Every page is a sheet: the separator and the closing form feed are
    // not drawn, they end the page.
    void breakLine(std::string_view) override { endPage(); }
    void close() override;

private:
    void endPage();

    Program& p_;
    std::optional<PdfDocument> document_;
    std::vector<Text> lines_;  // the page being gathered
    std::size_t used_ = 0;     // lines of it in use; their buffers are reused
};

}  // namespace veldris
