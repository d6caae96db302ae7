// The station file: what the operator keeps once per station for the EDI
// log (name, address, club, equipment), as lines `Key=Value` with the
// format's header keys.
//
// - A key is one of ediHeaderKeys, matched without regard to case; blanks
//   and tabs around key and value are dropped. A value may hold ";" (the
//   keys of several arguments, such as SAntH, need it) but no control
//   character.
// - Blank lines, and lines whose first character other than a blank is
//   "#", say nothing.
// - The file is UTF-8 when it starts with the UTF-8 byte order mark or is
//   UTF-8 throughout and holds a character beyond ASCII; otherwise it is
//   code page 437. A UTF-8 character that code page 437 lacks is taken
//   as "?", with a notice naming its key.
// - Lines end with CR LF, LF or CR; the last may have no line end.
#pragma once

#include <string_view>

#include "edi/edi_text.h"

namespace veldris {

// A line of the station file that cannot be used (1 is the first line).
struct StationFileError {
    int line;
    Text reason;  // CP437
};

// "Stationsdatei NAME, Zeile N: REASON!"
Text stationFileMessage(const StationFileError& error, std::string_view fileName);

struct StationFile {
    EdiHeaderValues values;  // CP437
    EdiNotices notices;
};

// The station file of these bytes. Throws StationFileError for an unknown
// key, a key given twice, a line without "=", a control character in a
// value, or, in a file that starts with the byte order mark, a line that
// is not UTF-8.
StationFile parseStationFile(std::string_view bytes);

}  // namespace veldris
