// The club log as a PDF file: its page texts, one log page on each sheet,
// written to file 2, which replaces the target only when it is complete.
#pragma once

#include <optional>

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
    // A contact line is written where the page's drawing is made.
    char* contactRoom(std::size_t most) override { return document_->lineRoom(most); }
    char* contactLineAt(const char* end, std::size_t most) override {
        ++lines_;
        return document_->endLineAt(end, most);
    }
    void close() override;

private:
    void endPage();

    Program& p_;
    std::optional<PdfDocument> document_;
    std::size_t lines_ = 0;  // lines of the page being drawn
    std::size_t held_ = 0;   // bytes the file table holds of the file
};

}  // namespace veldris
