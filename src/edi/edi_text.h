// The contest data as an EDI log (REG1TEST): the header lines, then one
// record line per contact. Pure text building over the records the page
// writer reads; the driver decides where each line goes and ends it with
// CR LF.
//
// The header counts and sums the contacts, yet stands in front of them: the
// driver feeds every contact to an EdiSummary first (which also checks it),
// then writes the header, then the record lines. It may write the record
// lines in the first go already, and put the header in front of them, but
// only on the guess that the mode code is written: whether it is, is known
// only after the last contact.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "records/contest_records.h"
#include "records/record_output.h"

namespace veldris {

// The header keys, in the order in which the format lists and we write them.
inline constexpr std::array<std::string_view, 36> ediHeaderKeys = {
    "TName", "TDate", "PCall", "PWWLo", "PExch", "PAdr1", "PAdr2", "PSect", "PBand", "PClub", "RName", "RCall",
    "RAdr1", "RAdr2", "RPoCo", "RCity", "RCoun", "RPhon", "RHBBS", "MOpe1", "MOpe2", "STXEq", "SPowe", "SRXEq",
    "SAnte", "SAntH", "CQSOs", "CQSOP", "CWWLs", "CWWLB", "CExcs", "CExcB", "CDXCs", "CDXCB", "CToSc", "CODXC",
};

// The index of a header key in ediHeaderKeys, without regard to case.
std::optional<std::size_t> ediHeaderKeyIndex(std::string_view key);

// Header values given by the operator (the station file), by key index; a
// value given replaces the one from the data. CP437 texts.
using EdiHeaderValues = std::array<std::optional<Text>, ediHeaderKeys.size()>;

// Texts for the operator (CP437), shown by the driver; the run goes on.
using EdiNotices = std::vector<Text>;

// A value of the data file that the format cannot hold: the run stops with
// a message naming the data file's line, and writes nothing.
struct EdiStop {
    int line;
    Text reason;  // CP437, without the line
};

// "Formatfehler: Datei SOURCE, Zeile N: REASON!"
Text ediStopMessage(const EdiStop& stop, std::string_view sourceFile);

// What the header says of the contacts.
struct EdiSummary {
    long long contacts = 0;
    long long points = 0;  // the sum of the record lines' points, exact
    Text firstDate;        // yyyymmdd, the earliest and the latest
    Text lastDate;
    long long bestPoints = -1;  // the longest contact (the first of equals)
    Text bestCall;              // already 7-bit
    Text bestLocator;
    // Every contact's item 8 is empty or a mode word, so the data says that
    // item 8 is the mode.
    bool modeWords = true;

    bool operator==(const EdiSummary&) const = default;
};

// Checks the contact of data line `line` and counts it in `summary`. Throws
// EdiStop when a field cannot be written (";" or a control character in a
// written text, a date of other than 8 digits, a time of other than 4, a
// report or serial that is no whole number, a km below 0 or of more than six
// digits); a character outside ASCII in the call or locator adds a notice.
void addEdiContact(EdiSummary& summary, const QsoRecord& qso, int line, EdiNotices& notices);

// The usual contact (a date of 8 digits, a time of 4, a call and a locator
// of at most 16 bytes in ASCII that may stand in a field, whole numbers,
// km in range) taken as addEdiContact takes it, with no stop and no
// notice: true. Any other is left to addEdiContact: false, and `summary`
// is as it was. Its line is worked out only for the contacts left.
bool addUsualEdiContact(EdiSummary& summary, const QsoRecord& qso);

// The same for a contact held as its line lies, looked at on its bytes: a
// call and a locator as above, km of at most 6 digits (its date, time,
// reports and serials are as the usual contact's already). Any other is
// left to the record's way: false, and `summary` is as it was.
bool addHeldEdiContact(EdiSummary& summary, const HeldContact& contact);

// The band of a scoring group (1 to 20, two to a band) as the format writes
// it, and its section: the first group of a band single, the second multi
// operator. Empty outside 1 to 20.
std::string_view ediBand(float scoringGroup);
std::string_view ediSection(float scoringGroup);

// "[REG1TEST;1]", every header key, "[QSORecords;N]". The data file's two
// header records are its lines 1 and 2; a value of them that is written and
// cannot be held throws EdiStop. The mode notice, and one for each header
// value with a character outside ASCII, go to `notices`.
std::vector<Text> ediHeaderLines(const EdiSummary& summary, const LogHeader& header, float scoringGroup,
                                 const EdiHeaderValues& station, EdiNotices& notices);

// The record line of a contact that addEdiContact has taken, without its
// line end, built where it is to be held: ediQsoRecordLineRoom bytes at
// most, written from `out` on; returns the end of the line. The mode code
// is written only when `modeWords` (EdiSummary::modeWords at the end).
std::size_t ediQsoRecordLineRoom(const QsoRecord& qso);
char* putEdiQsoRecordLine(char* out, const QsoRecord& qso, bool modeWords);

// The same line for a contact held as its line lies, written from its
// bytes as from its record: for a call and a locator in ASCII that may
// stand in a field and km of at most six digits. Any other is left to the
// record's way: nullptr, and nothing written counts.
// ediHeldQsoRecordLineRoom bytes at most.
inline constexpr std::size_t ediHeldQsoRecordLineRoom = 192;
char* putHeldEdiQsoRecordLine(char* out, const HeldContact& contact, bool modeWords);

// A text in 7-bit ASCII: the German letters of code page 437 the German
// way (ä ae, ß ss), any other byte above 127 as "?". Tells whether a "?"
// was put in.
bool toEdiAscii(std::string_view text, Text& ascii);

}  // namespace veldris
