// Fuzz target: splitting arbitrary line texts at their semicolons and
// writing them as a line of the intermediate file. The fields must account
// for every semicolon and hold none of their own, and the written line, read
// back as text items, must give each field as exactly one item. The
// stage's own join must write that same line.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "convert/field_splitter.h"
#include "convert/item_stream.h"
#include "text/error.h"

namespace {

// The text item a field must come back as. A field that holds a comma, CR,
// LF or 0x1A, or starts (after blanks) with a double quote, is written
// quoted and comes back without its double quotes; any other comes back
// without its leading blanks and its TABs.
veldris::Text expectedItem(const veldris::Text& field) {
    const std::size_t first = std::min(field.find_first_not_of(' '), field.size());
    const bool quoted = field.find_first_of(",\r\n\x1A") != veldris::Text::npos ||
                        (first < field.size() && field[first] == '"');
    veldris::Text item;
    for (const char c : quoted ? field : field.substr(first))
        if (c != (quoted ? '"' : '\t')) item += c;
    return item.substr(0, veldris::maxItemText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    FieldTable table;
    splitLine(line, table);
    const auto semicolons = std::count(line.begin(), line.end(), ';');
    if (table.fieldCount != semicolons + 1) std::abort();
    std::size_t fieldBytes = 0;
    for (int k = 1; k <= table.fieldCount; ++k) {
        const std::string_view field = table.fields[static_cast<std::size_t>(k)];
        if (field.find(';') != std::string_view::npos) std::abort();
        fieldBytes += field.size();
    }
    // Every byte but the semicolons lands in a field; empty inner fields add a blank each.
    if (fieldBytes < line.size() - static_cast<std::size_t>(semicolons)) std::abort();

    Text joined;
    appendJoinedFields(table, joined);
    // The stage's way to the same line, which joins the usual line text as it reads it.
    FieldTable own;
    Text direct;
    appendJoinedLine(line, own, direct);
    if (direct != joined) std::abort();
    joined += "\r\n";
    const int fd = memfd_create("line", 0);
    if (fd < 0) std::abort();
    if (write(fd, joined.data(), joined.size()) != static_cast<ssize_t>(joined.size())) std::abort();
    lseek(fd, 0, SEEK_SET);
    {
        InputFile file(fd);
        for (int k = 1; k <= table.fieldCount; ++k) {
            try {
                if (readTextItem(file) != expectedItem(Text(table.fields[static_cast<std::size_t>(k)]))) std::abort();
            } catch (const Error&) {
                std::abort();  // a field lost
            }
        }
        try {
            readTextItem(file);
            std::abort();  // an item more than there are fields
        } catch (const Error& e) {
            if (e.number != err::inputPastEnd) std::abort();
        }
    }
    close(fd);
    return 0;
}
