#include "convert/field_splitter.h"

#include <algorithm>

#include "control/run_files.h"
#include "convert/item_stream.h"
#include "text/word_bytes.h"

namespace veldris {

namespace {

constexpr std::string_view blankField = " ";

// Whether the item reader would take the field as more or less than one
// item: it holds a separator of the intermediate file or the end-of-file
// byte (both only from a quoted line text, apart from the comma), or it
// starts (after blanks) with a double quote.
bool needsQuotes(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i < field.size() && field[i] == '"') return true;
    // The four bytes lie below the usual text bytes (digits, letters, "."):
    // words of those are passed over whole.
    while (i + 8 <= field.size() && !wordbytes::anyBelow(wordbytes::load(field.data() + i), ',' + 1)) i += 8;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1A') return true;
    }
    return false;
}

// The place of the next ";" from `i` on, or the end of the text.
std::size_t nextSemicolon(std::string_view text, std::size_t i) {
    while (i + 8 <= text.size() && !wordbytes::anyEqual(wordbytes::load(text.data() + i), ';')) i += 8;
    while (i < text.size() && text[i] != ';') ++i;
    return i;
}

}  // namespace

void appendJoinedFields(const FieldTable& table, Text& line) {
    // Written through a pointer into room made first: each field quoted at
    // most, and a comma each.
    std::size_t room = 0;
    for (int k = 1; k <= table.fieldCount; ++k) room += table.fields[static_cast<std::size_t>(k)].size() + 3;
    const std::size_t start = line.size();
    line.resize(start + room);
    char* out = line.data() + start;
    for (int k = 1; k <= table.fieldCount; ++k) {
        if (k > 1) *out++ = ',';
        const std::string_view field = table.fields[static_cast<std::size_t>(k)];
        if (!needsQuotes(field)) {
            out = std::copy(field.begin(), field.end(), out);
            continue;
        }
        // A quoted item ends at the next double quote, so the field's own go.
        *out++ = '"';
        out = std::remove_copy(field.begin(), field.end(), out, '"');
        *out++ = '"';
    }
    line.resize(static_cast<std::size_t>(out - line.data()));
}

void splitLine(std::string_view lineText, FieldTable& table) {
    // Field k is the text between the (k-1)th and the k-th ";" (the start
    // and the end of the line text at the two ends), taken exactly.
    std::vector<std::string_view>& fields = table.fields;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = nextSemicolon(lineText, start);
        if (++count >= fields.size()) fields.resize(2 * count);
        fields[count] = lineText.substr(start, i - start);
        if (i == lineText.size()) break;
        start = i + 1;
    }
    table.fieldCount = static_cast<int>(count);
    // An empty field with fields on both sides (";;") is the blank.
    for (std::size_t k = 2; k < count; ++k)
        if (fields[k].empty()) fields[k] = blankField;
}

void splitDataFile(Program& p) {
    const Text& sourceFile = p.state.names.sourceFile;
    Text lineText;
    Text written;  // reused from line to line
    FieldTable table;

    // A data file that cannot be read would otherwise run the loop on an
    // empty line text; stop before the intermediate file is touched.
    p.stepOrStopWithFileError([&] { p.files.openInput(fileNumber::source, sourceFile); });
    // A new file for this run, never an earlier run's or another's; stage 2
    // reads it back from this file number.
    p.stepOrStop(Text("Zwischendatei "_cp) + Text(intermediateFile) + Text(" nicht generierbar!"_cp),
                 [&] { p.files.openFresh(fileNumber::intermediate, intermediateFile); });
    p.console.printText("QRX");
    for (;;) {
        p.console.printText(".");
        p.readOrStop(sourceFile, [&] { readLineText(p.files.input(fileNumber::source), lineText); });
        if (p.state.endOfFile == 1) break;
        p.step([&] { splitLine(lineText, table); });
        p.writeOrStop(intermediateFile, [&] {
            written.clear();
            appendJoinedFields(table, written);
            p.files.writeText(fileNumber::intermediate, written);
            p.files.endLine(fileNumber::intermediate);
        });
    }
    p.console.newLine();
    // The intermediate file is complete on the disk at the end of the stage.
    p.writeOrStop(intermediateFile, [&] { p.files.flush(fileNumber::intermediate); });
    // A data file rewritten while it was read gives no log of half of it.
    p.readOrStop(sourceFile, [&] { p.files.checkSizeUnchanged(fileNumber::source); });
    p.step([&] { p.files.closeFile(fileNumber::source); });
}

}  // namespace veldris
