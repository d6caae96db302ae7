// The EDI log of contacts, made as the driver makes it: every contact
// counted first, then the header, then the record lines; and a reader that
// takes such a log apart again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "edi/edi_text.h"

namespace veldris::testing {

// The records of a contest data file's lines, split at ";" as the record
// reader takes them (numbers through textToNumber).
struct DataFile {
    LogHeader header;
    std::vector<QsoRecord> contacts;
};
DataFile dataFileOf(std::string_view bytes);

// The whole EDI file, CR LF after every line, each contact taken as the
// driver takes it (the usual way first). Contact k is data line k + 2.
std::string ediFileOf(const DataFile& data, float scoringGroup, const EdiHeaderValues& station,
                      EdiNotices& notices);

// The record line of a contact, as putEdiQsoRecordLine builds it, in place
// of what `line` held.
void ediQsoRecordLine(const QsoRecord& qso, bool modeWords, Text& line);

// Fields split at ";", each one kept (also the empty last one).
std::vector<std::string> fieldsOf(std::string_view line);

struct ParsedEdi {
    std::string identifier;
    std::vector<std::string> keyOrder;
    std::map<std::string, std::string> header;
    std::string recordsLine;
    std::vector<std::vector<std::string>> records;
    bool crLfOnly = true;
    bool sevenBit = true;
};
ParsedEdi parseEdi(std::string_view text);

}  // namespace veldris::testing
