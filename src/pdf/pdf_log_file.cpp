#include "pdf/pdf_log_file.h"

#include "control/run_files.h"

namespace veldris {

namespace {

constexpr std::size_t handOverSize = 64 * 1024;

}  // namespace

void PdfLogFile::open() {
    p_.stepOrStopWithFileError(p_.state.names.targetFile,
                              [&] { p_.files.openReplacing(fileNumber::log, p_.state.names.targetFile); });
    // The file has no line ends that the file table counts: what it holds
    // is handed over in whole blocks once it fills one.
    document_.emplace([this](std::string_view bytes) {
        p_.writeOrStop(p_.state.names.targetFile, [&] {
            p_.files.writeText(fileNumber::log, bytes);
            held_ += bytes.size();
            if (held_ >= handOverSize) held_ = p_.files.handOverBlocks(fileNumber::log);
        });
    });
}

void PdfLogFile::pageLine(PageLine, int, std::string_view margin, std::string_view text) {
    document_->addLine(margin, text);
    ++lines_;
}

void PdfLogFile::endPage() {
    if (lines_ == 0) return;
    document_->endPage();
    lines_ = 0;
}

void PdfLogFile::close() {
    endPage();
    document_->finish();
    p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.closeFile(fileNumber::log); });
}

}  // namespace veldris
