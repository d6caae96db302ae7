#include "convert/field_splitter.h"

#include "control/run_files.h"
#include "convert/item_stream.h"
#include "text/strings.h"

namespace veldris {

namespace {

constexpr int maxPasses = 200000;
constexpr std::string_view semicolon = ";";

}  // namespace

void appendJoinedFields(const FieldTable& table, Text& line) {
    for (int k = 1; k <= table.fieldCount; ++k) {
        if (k > 1) line += ',';
        line += table.fields[static_cast<std::size_t>(k)];
    }
}

void splitLine(std::string_view lineText, FieldTable& table) {
    table.fieldCount = 1 + countOccurrences(lineText, semicolon);
    if (table.fields.size() < static_cast<std::size_t>(table.fieldCount) + 1)
        table.fields.resize(static_cast<std::size_t>(table.fieldCount) + 1);

    // The rest of the line text is consumed from the front. It is kept as a
    // view, so a line of many fields costs no more than its length. At ";;"
    // (an empty field with fields on both sides) one ";" is dropped and the
    // next field is the blank.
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

void splitDataFile(Program& p) {
    Text lineText;
    Text written;  // reused from line to line
    FieldTable table;

    // A data file that cannot be read would otherwise run the loop to its
    // bound on an empty line text; stop before the intermediate file is
    // touched.
    p.stepOrStopWithFileError([&] { p.files.openInput(fileNumber::source, p.state.names.sourceFile); });
    // Without a fresh intermediate file, stage 2 would read an earlier run's.
    p.stepOrStop(Text("Zwischendatei "_cp) + Text(intermediateFile) + Text(" nicht generierbar!"_cp),
                 [&] { p.files.openOutput(fileNumber::intermediate, intermediateFile); });
    p.console.printText("QRX");
    for (int pass = 1; pass <= maxPasses; ++pass) {
        p.console.printText(".");
        p.step([&] { lineText = readTextItem(p.files.input(fileNumber::source)); });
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
    p.writeOrStop(intermediateFile, [&] { p.files.closeFile(fileNumber::intermediate); });
    p.step([&] { p.files.closeFile(fileNumber::source); });
}

}  // namespace veldris
