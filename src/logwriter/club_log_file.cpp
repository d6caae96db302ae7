#include "logwriter/club_log_file.h"

#include "control/run_files.h"

namespace veldris {

void ClubLogFile::open() {
    // A club log that cannot be created would leave the operator with a
    // run that looks complete and no log. The log replaces the target only
    // when it is complete: a stop leaves the previous one as it was.
    p_.stepOrStopWithFileError(p_.state.names.targetFile,
                              [&] { p_.files.openReplacing(fileNumber::log, p_.state.names.targetFile); });
}

// Each line with its line end; a failed write stops the run, since the log
// would silently lack the line.
void ClubLogFile::pageLine(PageLine, int, std::string_view margin, std::string_view text) {
    p_.writeOrStop(p_.state.names.targetFile, [&] {
        if (!margin.empty()) p_.files.writeText(fileNumber::log, margin);
        p_.files.writeText(fileNumber::log, text);
        p_.files.endLine(fileNumber::log);
    });
}

void ClubLogFile::breakLine(std::string_view text) { pageLine(PageLine::Header, 0, {}, text); }

// The same lines as breakLine and pageLine write, as one text made for
// the first page break: later ones copy in their page number row alone,
// while it is as long as the one before.
void ClubLogFile::pageBreak(std::string_view separator, int, std::string_view margin, const PageHeader& header) {
    const Text& numberRow = header[pageNumberRow];
    if (!pageBreak_.empty() && numberRow.size() == numberRowSize_) {
        pageBreak_.replace(numberRowAt_, numberRowSize_, numberRow);
    } else {
        numberRowSize_ = numberRow.size();
        pageBreak_.assign(separator);
        for (std::size_t row = 0; row < header.size(); ++row) {
            pageBreak_ += "\r\n";
            pageBreak_ += margin;
            if (row == pageNumberRow) numberRowAt_ = pageBreak_.size();
            pageBreak_ += header[row];
        }
    }
    p_.writeOrStop(p_.state.names.targetFile, [&] {
        p_.files.writeText(fileNumber::log, pageBreak_);
        p_.files.endLine(fileNumber::log);
    });
}

// A contact line is built where the file's output is held. A failure
// stops the run as writeOrStop does; the name of the file is looked up
// only then, which keeps the line's way short.
char* ClubLogFile::contactRoom(std::size_t most) {
    try {
        return p_.files.lineRoom(fileNumber::log, most);
    } catch (const Error& e) {
        p_.stopWithWriteFailure(p_.state.names.targetFile, e);
    }
}

char* ClubLogFile::contactLineAt(const char* end, std::size_t most) {
    try {
        return p_.files.endLineAt(fileNumber::log, end, most);
    } catch (const Error& e) {
        p_.stopWithWriteFailure(p_.state.names.targetFile, e);
    }
}

void ClubLogFile::close() {
    p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.closeFile(fileNumber::log); });
}

}  // namespace veldris
