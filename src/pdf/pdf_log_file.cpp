#include "pdf/pdf_log_file.h"

#include "control/run_files.h"

namespace veldris {

void PdfLogFile::open() {
    p_.stepOrStopWithFileError(p_.state.names.targetFile,
                              [&] { p_.files.openReplacing(fileNumber::log, p_.state.names.targetFile); });
    document_.emplace([this](std::string_view bytes) {
        p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.writeText(fileNumber::log, bytes); });
    });
}

void PdfLogFile::pageLine(PageLine, int, std::string_view margin, std::string_view text) {
    if (used_ == lines_.size()) lines_.emplace_back();
    Text& line = lines_[used_++];
    line.assign(margin);
    line.append(text);
}

void PdfLogFile::endPage() {
    if (used_ == 0) return;
    document_->addPage(std::span<const Text>(lines_.data(), used_));
    used_ = 0;
}

void PdfLogFile::close() {
    endPage();
    document_->finish();
    p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.closeFile(fileNumber::log); });
}

}  // namespace veldris
