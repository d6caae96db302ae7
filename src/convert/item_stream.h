// The item stream of an input file: commas and line ends both separate
// items, and the reader decides for each item whether it is a text or a
// number. When no item is left, a read raises error 62 and consumes nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "text/cp437.h"
#include "text/strings.h"

namespace veldris {

// The longest text an item keeps (the longest text there is); the rest of
// a longer item is consumed and dropped.
inline constexpr std::size_t maxItemText = static_cast<std::size_t>(maxTextLength);
// The longest number item; the byte behind it begins the next item.
inline constexpr std::size_t maxNumberItem = 255;

// One text item: blanks before it skipped; plain up to a comma, CR, 0x1A or
// the end of the file, TAB and LF dropped; or quoted, up to the next double
// quote, taken unchanged. The first form puts it in place of what `text`
// held, reusing its buffer (at the end of the data `text` stays as it was).
void readTextItem(InputFile& file, Text& text);
Text readTextItem(InputFile& file);

// One number item: up to a comma, blank, CR, 0x1A, the end of the file or
// 255 bytes, TAB and LF dropped; or quoted, up to the next double quote, as
// the field splitter writes a field that holds a comma. Its value is
// textToNumber of its text.
float readNumberItem(InputFile& file);

// The usual record line, read in one pass: exactly `items.size()` items up
// to a CR LF, in the buffer whole, shorter than a number item; each item
// plain (blanks in front of it only, no double quote, TAB, LF, CR or 0x1A)
// or quoted, with its comma or the line end right behind the closing
// quote. Then each item is what
// readTextItem gives (readNumberItem: textToNumber of it), as a view into
// the buffer valid until the next read, the line is consumed and the
// answer is true. Any other line: false, nothing consumed, and its items
// are read one by one.
bool readUsualLine(InputFile& file, std::span<std::string_view> items);

// One line text of a contest data file, where only ";" separates fields and
// a comma is text: blanks before it skipped; plain up to a line end (CR LF,
// a lone CR or a lone LF), a 0x1A or the end of the file, TAB dropped; or
// quoted, up to the next double quote, taken unchanged. Raises 62 as a text
// item does. The first form reuses `text` as readTextItem does and tells
// what it read: a line of blanks and TABs only (blank), or a line text
// whose fields cannot be trusted, as it was found:
// - tooLong: longer than the longest text, its end is not kept;
// - unclosedQuote: the closing quote never comes, it took the rest of the file;
// - lineEndInQuote: the quoted text holds a line end, lines ran together;
// - textAfterQuote: the closing quote is followed by more than blanks and
//   TABs before the line end;
// - endByteInside: a 0x1A behind the start of the line (one where the line
//   starts, after blanks and TABs only, ends the data).
// Whether a line end was consumed is told too: one is missing at the end
// of the file, and after a damaged line, where the reading stops.
enum class LineText { whole, blank, tooLong, unclosedQuote, lineEndInQuote, textAfterQuote, endByteInside };
struct LineRead {
    LineText how = LineText::whole;
    bool lineEnd = false;
};
LineRead readLineText(InputFile& file, Text& text);
Text readLineText(InputFile& file);

}  // namespace veldris
