/*
 * Measures the joined command line without building it and refuses one above maxTextLength.
 */
#include "app/command_line.h"

#include "text/error.h"
#include "text/strings.h"

namespace veldris {

void requireCommandLineFitsInAText(const std::vector<CommandArgument>& arguments) {
    std::size_t length = 0;
    for (const CommandArgument& a : arguments) length += a.text.size();
    // Without the test an empty list would wrap size() - 1 to a huge number; "ab" and "c" give 4.
    if (!arguments.empty()) length += arguments.size() - 1;  // the blanks between
    if (length > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
}

}  // namespace veldris
