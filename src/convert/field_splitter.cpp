#include "convert/field_splitter.h"

#include <algorithm>

#include "control/run_files.h"
#include "convert/item_stream.h"

namespace veldris {

namespace {

constexpr std::string_view semicolon = ";";
constexpr std::string_view blankField = " ";

// Whether the item reader would take the field as more or less than one
// item: it holds a separator of the intermediate file or the end-of-file
// byte (both only from a quoted line text, apart from the comma), or it
// starts (after blanks) with a double quote.
bool needsQuotes(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i < field.size() && field[i] == '"') return true;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1A') return true;
    }
    return false;
}

}  // namespace

void appendJoinedFields(const FieldTable& table, Text& line) {
    for (int k = 1; k <= table.fieldCount; ++k) {
        if (k > 1) line += ',';
        const std::string_view field = table.fields[static_cast<std::size_t>(k)];
        if (!needsQuotes(field)) {
            line += field;
            continue;
        }
        // A quoted item ends at the next double quote, so the field's own go.
        line += '"';
        for (const char c : field)
            if (c != '"') line += c;
        line += '"';
    }
}

void splitLine(std::string_view lineText, FieldTable& table) {
    table.fieldCount = 1 + static_cast<int>(std::count(lineText.begin(), lineText.end(), ';'));
    if (table.fields.size() < static_cast<std::size_t>(table.fieldCount) + 1)
        table.fields.resize(static_cast<std::size_t>(table.fieldCount) + 1);

    // The rest of the line text is consumed from the front. It is kept as a
    // view, so a line of many fields costs no more than its length. At ";;"
    // (an empty field with fields on both sides) one ";" is dropped and the
    // next field is the blank.
    std::string_view rest = lineText;
    bool blankFieldNext = false;
    for (int k = 1; k <= table.fieldCount; ++k) {
        std::string_view& field = table.fields[static_cast<std::size_t>(k)];
        if (blankFieldNext) {
            field = blankField;
            blankFieldNext = false;
        } else {
            std::size_t length = 0;
            while (length < rest.size() && rest[length] != ';') ++length;
            field = rest.substr(0, length);
            rest.remove_prefix(length);  // the field, exactly once
        }
        if (rest.starts_with(";;")) {
            blankFieldNext = true;
            rest.remove_prefix(1);
        } else if (rest.starts_with(semicolon)) {
            rest.remove_prefix(1);
        }
    }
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
