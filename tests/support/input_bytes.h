// What is left to read of an open input file, for the tests of the file
// table.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace veldris::testing {

// The bytes of an open input file from its read position on.
inline std::string rest(InputFile& file) {
    std::string bytes;
    for (std::string_view chunk = file.buffered(); !chunk.empty(); chunk = file.buffered()) {
        bytes += chunk;
        file.consume(chunk.size());
    }
    return bytes;
}

}  // namespace veldris::testing
