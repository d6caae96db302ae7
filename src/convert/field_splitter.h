// Stage 1 of the conversion: the contest data file, read line text by line
// text, becomes the intermediate file "tmp.$$$", each line text cut at its
// semicolons and written with its fields joined by commas.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "control/program.h"
#include "control/record_layout.h"
#include "convert/item_stream.h"

namespace veldris {

// The fields of the current line text. Entry k holds field k for k from 1
// to `fieldCount`; entry 0 is never used. A field is a view into the line
// text that was split (or a blank of its own), so it is valid while that
// text is unchanged. The table grows to hold a line text of any number of
// fields; entries above `fieldCount` are left from earlier line texts and
// are never looked at.
struct FieldTable {
    int fieldCount = 1;
    std::vector<std::string_view> fields = std::vector<std::string_view>(23);
};

// Cuts `lineText` at its semicolons: `fieldCount` is one more than the
// number of ";", the fields are the texts between them, taken exactly, and
// an empty field with fields on both sides becomes one blank. The fields
// point into `lineText`, which must stay as it is while they are used.
void splitLine(std::string_view lineText, FieldTable& table);

// Appends the line of the intermediate file for the split line text to
// `line`: the fields 1 to `fieldCount` joined by ",", without the line end.
// Each field is written so that it is read back as exactly one item.
//
// A text field that holds a comma, CR, LF or 0x1A, or whose first byte
// other than a blank is a double quote, is written quoted (a double quote,
// its text without its own double quotes, a double quote); one that a
// number read would cut short (a blank between other bytes, more than 255
// bytes after its leading blanks) is written quoted behind its leading
// blanks, unless it holds a double quote or a TAB. So a text read gives the
// same text as unquoted; every other field is written as it is.
//
// A number field of `kind` (every field is a text without one) that a
// number read would not take whole as it is (a blank between other bytes,
// more than 255 bytes after its leading blanks, a comma, double quote, TAB,
// CR, LF or 0x1A in it) is written as the number it begins with: its text
// behind the leading blanks and TABs up to the first of those bytes, at
// most 255 bytes. Read back, its value is textToNumber of the field behind
// its leading blanks and TABs, taken to 255 bytes.
void appendJoinedFields(const FieldTable& table, Text& line, std::optional<RecordKind> kind = std::nullopt);

// The same line of the intermediate file for `lineText`, appended to
// `line`: a line text of at most 255 bytes that holds no comma, double
// quote, blank, TAB, CR, LF or 0x1A (the usual one, whose every field a
// read takes whole) is joined as it is read, its ";" turned into "," and a
// blank put between two of them; any other goes through splitLine and
// appendJoinedFields, with `table` as their field table.
void appendJoinedLine(std::string_view lineText, FieldTable& table, Text& line,
                      std::optional<RecordKind> kind = std::nullopt);

// The line of the intermediate file for a record line found whole in the
// input buffer, written without a line text of its own.
struct UsualRecordLine {
    std::size_t taken = 0;   // the line's bytes with its line end; 0: no such line
    std::size_t length = 0;  // the bytes written
};
// The room that joinUsualRecordLine may write into.
inline constexpr std::size_t usualLineRoom = 2 * maxNumberItem + 16;

// The line that `bytes` begin with, when it is the usual line text that
// appendJoinedLine joins as it reads it, not empty, not starting with a
// blank, with blanks in text fields only, of the fields of a record of
// `kind`, with its line end (CR LF, a lone LF, or a CR with the byte behind
// it) in `bytes`: its line of the intermediate file, the same that
// appendJoinedLine writes for it, at `out` (room for usualLineRoom bytes),
// and the bytes it took. Any other line: `taken` 0, and the line is for
// readLineText, the record check and appendJoinedLine. Some usual lines are
// left to those too, such as one whose buffer ends close behind it.
UsualRecordLine joinUsualRecordLine(std::string_view bytes, RecordKind kind, char* out);

// The contact lines that `bytes` begin with, as many as joinUsualRecordLine
// takes one behind the other, up to `most`: their lines of the
// intermediate file, each with its line end "\r\n", one behind the other at
// `out` (room for `most` lines of usualLineRoom + 2 bytes each).
struct UsualContactLines {
    std::size_t taken = 0;   // the bytes of the lines taken
    std::size_t length = 0;  // the bytes written
    std::size_t count = 0;   // the lines
};
UsualContactLines joinUsualContactLines(std::string_view bytes, char* out, std::size_t most);

// The whole stage: sourceFile as the source file, line text by line text,
// into the intermediate file, with "QRX" and one "." per pass on the
// console. Lines of blanks only are passed over; every other line must be
// its record whole (empty fields past the record's end are dropped): a
// line that is not stops the run with a message naming the line, before
// any of it is written. The intermediate file stays open as file 3,
// written, for the log writer to read back. A read error, or a data file
// whose size changed while it was read, stops with the read-failure
// message.
void splitDataFile(Program& p);

}  // namespace veldris
