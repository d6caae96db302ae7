#include "convert/field_splitter.h"

#include "convert/item_stream.h"
#include "text/strings.h"

namespace veldris {

namespace {

constexpr int maxPasses = 200000;
constexpr std::string_view semicolon = ";";

void appendJoinedFields(const FieldTable& table, Text& line) {
    for (int k = 1; k <= table.fieldCount; ++k) {
        if (k > 1) line += ',';
        line += table.fields[static_cast<std::size_t>(k)];
    }
}

}  // namespace

void splitLine(std::string_view lineText, FieldTable& table) {
    table.fieldCount = 1 + countOccurrences(lineText, semicolon);
    if (table.fields.size() < static_cast<std::size_t>(table.fieldCount) + 1)
        table.fields.resize(static_cast<std::size_t>(table.fieldCount) + 1);

    // The rest of the line text is consumed from the front. It is kept as a
    // view, so a line of many fields costs no more than its length; where
    // the classic form inserts "; " in front of an empty inner field, the
    // view drops one ";" and the next field is the blank.
    std::string_view rest = lineText;
    bool blankFieldNext = false;
    for (int k = 1; k <= table.fieldCount; ++k) {
        Text& field = table.fields[static_cast<std::size_t>(k)];
        if (blankFieldNext) {
            field.assign(1, ' ');
            blankFieldNext = false;
        } else {
            field = textBefore(rest, semicolon);
            rest.remove_prefix(field.size());  // the field, exactly once
        }
        if (rest.starts_with(";;")) {
            blankFieldNext = true;
            rest.remove_prefix(1);
        } else if (rest.starts_with(semicolon)) {
            rest.remove_prefix(1);
        }
    }
}

Text joinedFields(const FieldTable& table) {
    Text line;
    appendJoinedFields(table, line);
    return line;
}

void splitDataFile(Program& p) {
    Text lineText;
    Text written;  // reused from line to line
    FieldTable table;

    // A data file that cannot be read would otherwise run the loop to its
    // bound on an empty line text; stop before the intermediate file is
    // touched.
    p.stepOrStop({}, [&] { p.files.openInput(1, p.state.files.sourceFile); });
    // Without a fresh intermediate file, stage 2 would read an earlier run's.
    p.stepOrStop(Text("Zwischendatei "_cp) + Text(intermediateFile) + Text(" nicht generierbar!"_cp),
                 [&] { p.files.openOutput(3, intermediateFile); });
    p.step([&] { p.console.printText("QRX"); });
    for (int pass = 1; pass <= maxPasses; ++pass) {
        p.step([&] { p.console.printText("."); });
        p.step([&] { lineText = readTextItem(p.files.input(1)); });
        if (p.state.endOfFile == 1) break;
        p.step([&] { splitLine(lineText, table); });
        p.writeOrStop(intermediateFile, [&] {
            written.clear();
            appendJoinedFields(table, written);
            p.files.writeText(3, written);
            p.files.endLine(3);
        });
    }
    p.step([&] { p.console.newLine(); });
    p.writeOrStop(intermediateFile, [&] { p.files.closeFile(3); });
    p.step([&] { p.files.closeFile(1); });
}

}  // namespace veldris
