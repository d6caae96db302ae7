#include "edi/edi_file.h"

#include "control/run_files.h"

namespace veldris {

EdiFile::EdiFile(Program& p, const EdiHeaderValues& station) : p_(p), station_(station) {}

void EdiFile::open() {
    p_.stepOrStopWithFileError(p_.state.names.targetFile,
                              [&] { p_.files.openReplacing(fileNumber::log, p_.state.names.targetFile); });
    early_ = p_.files.replacesAtClose(fileNumber::log);
}

void EdiFile::stop(const EdiStop& why) {
    p_.console.newLine();
    p_.stopWithMessage(ediStopMessage(why, p_.state.names.sourceFile));
}

void EdiFile::survey(const QsoRecord& qso) {
    ++surveyed_;
    if (!addUsualEdiContact(summary_, qso)) surveyOther(qso);
    if (!early_) return;
    const std::size_t most = ediQsoRecordLineRoom(qso);
    if (most > roomSize_) makeRoom(most);
    endEarlyLine(putEdiQsoRecordLine(room_, qso, true));
}

bool EdiFile::surveyHeld(const HeldContact& contact) {
    if (!addHeldEdiContact(summary_, contact)) return false;
    ++surveyed_;
    if (!early_) return true;
    if (ediHeldQsoRecordLineRoom > roomSize_) makeRoom(ediHeldQsoRecordLineRoom);
    // A contact taken so is one whose line is written from its bytes.
    endEarlyLine(putHeldEdiQsoRecordLine(room_, contact, true));
    return true;
}

void EdiFile::endEarlyLine(const char* end) {
    // The line shows the mode code, as every line before it.
    if (end == nullptr || !summary_.modeWords) return dropEarlyLines();
    try {
        room_ = p_.files.endLineAt(fileNumber::log, end, roomSize_);
    } catch (const Error&) {
        // The second pass meets the failure again, and stops on it there.
        dropEarlyLines();
    }
}

void EdiFile::dropEarlyLines() {
    early_ = false;
    room_ = nullptr;
    roomSize_ = 0;
    p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.dropWritten(fileNumber::log); });
}

void EdiFile::surveyOther(const QsoRecord& qso) {
    try {
        addEdiContact(summary_, qso, static_cast<int>(p_.state.dataLines.lineOfRecord(surveyed_ + 2)), notices_);
    } catch (const EdiStop& why) {
        stop(why);
    }
}

void EdiFile::begin(const LogHeader& header) {
    std::vector<Text> lines;
    try {
        lines = ediHeaderLines(summary_, header, p_.state.settings.scoringGroup, station_, notices_);
    } catch (const EdiStop& why) {
        stop(why);
    }
    for (const Text& notice : notices_) p_.notice(notice);
    if (early_) {
        Text front;
        for (const Text& line : lines) (front += line) += "\r\n";
        p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.putInFront(fileNumber::log, front); });
    } else {
        for (const Text& line : lines) writeLine(line);
    }
    room_ = nullptr;
    roomSize_ = 0;  // no room held for the record lines of a second pass yet
}

void EdiFile::contact(const QsoRecord& qso) {
    // The line is built where the file table holds it, with no copy, in
    // the room given with the line before while that is large enough.
    const std::size_t most = ediQsoRecordLineRoom(qso);
    if (most > roomSize_) makeRoom(most);
    p_.writeOrStop(p_.state.names.targetFile, [&] {
        room_ = p_.files.endLineAt(fileNumber::log, putEdiQsoRecordLine(room_, qso, summary_.modeWords), roomSize_);
    });
}

bool EdiFile::contactHeld(const HeldContact& contact) {
    if (ediHeldQsoRecordLineRoom > roomSize_) makeRoom(ediHeldQsoRecordLineRoom);
    char* const end = putHeldEdiQsoRecordLine(room_, contact, summary_.modeWords);
    if (end == nullptr) return false;
    p_.writeOrStop(p_.state.names.targetFile,
                   [&] { room_ = p_.files.endLineAt(fileNumber::log, end, roomSize_); });
    return true;
}

void EdiFile::makeRoom(std::size_t most) {
    p_.writeOrStop(p_.state.names.targetFile, [&] { room_ = p_.files.lineRoom(fileNumber::log, most); });
    roomSize_ = most;
}

void EdiFile::writeLine(std::string_view text) {
    p_.writeOrStop(p_.state.names.targetFile, [&] {
        p_.files.writeText(fileNumber::log, text);
        p_.files.endLine(fileNumber::log);
    });
}

void EdiFile::close() {
    p_.writeOrStop(p_.state.names.targetFile, [&] { p_.files.closeFile(fileNumber::log); });
}

}  // namespace veldris
