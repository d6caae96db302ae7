#include "edi/edi_file.h"

#include "control/run_files.h"

namespace veldris {

EdiFile::EdiFile(Program& p, const EdiHeaderValues& station) : p_(p), station_(station) {}

void EdiFile::open() {
    p_.stepOrStopWithFileError(p_.state.names.targetFile,
                              [&] { p_.files.openReplacing(fileNumber::log, p_.state.names.targetFile); });
}

void EdiFile::stop(const EdiStop& why) {
    p_.console.newLine();
    p_.stopWithMessage(ediStopMessage(why, p_.state.names.sourceFile));
}

void EdiFile::survey(const QsoRecord& qso) {
    ++surveyed_;
    if (!addUsualEdiContact(summary_, qso)) surveyOther(qso);
}

bool EdiFile::surveyHeld(const HeldContact& contact) {
    if (!addHeldEdiContact(summary_, contact)) return false;
    ++surveyed_;
    return true;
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
    for (const Text& line : lines) writeLine(line);
    roomSize_ = 0;  // no room held for the record lines yet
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
