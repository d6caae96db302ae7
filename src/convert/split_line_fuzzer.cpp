// Fuzz target: splitting arbitrary line texts at their semicolons. The
// fields must account for every semicolon and hold none of their own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "convert/field_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    FieldTable table;
    splitLine(line, table);
    const auto semicolons = std::count(line.begin(), line.end(), ';');
    if (table.fieldCount != semicolons + 1) std::abort();
    std::size_t fieldBytes = 0;
    for (int k = 1; k <= table.fieldCount; ++k) {
        const Text& field = table.fields[static_cast<std::size_t>(k)];
        if (field.find(';') != Text::npos) std::abort();
        fieldBytes += field.size();
    }
    // Every byte but the semicolons lands in a field; empty inner fields add a blank each.
    if (fieldBytes < line.size() - static_cast<std::size_t>(semicolons)) std::abort();
    Text joined;
    appendJoinedFields(table, joined);
    if (joined.size() != fieldBytes + static_cast<std::size_t>(semicolons)) std::abort();
    return 0;
}
