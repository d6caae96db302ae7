/*
 * Turns the UTF-8 command line into CP437 arguments, leaving out argv[0]. Each character without a
 * usable byte becomes '?', and a flag tells whether a control character or one outside the code
 * page was the reason.
 */
#include "platform/command_text.h"

#include <string_view>

namespace veldris {

namespace {

CommandArgument convert(std::string_view utf8) {
    CommandArgument argument;
    while (!utf8.empty()) {
        const cp437::Decoded d = cp437::decodeUtf8(utf8);
        // A decoded length of 0 takes the whole rest as one '?', since removing nothing would loop
        // forever.
        const std::size_t length = d.length == 0 ? utf8.size() : d.length;
        const auto byte = d.valid ? cp437::byteFor(d.codePoint) : std::nullopt;
        if (d.valid && isControlCharacter(d.codePoint)) {
            argument.text += '?';
            argument.hasControl = true;
        } else if (byte) {
            argument.text += static_cast<char>(*byte);
        } else {
            argument.text += '?';
            argument.inCodePage = false;
        }
        utf8.remove_prefix(length);
    }
    return argument;
}

}  // namespace

std::vector<CommandArgument> readCommandArguments(int argc, const char* const* argv) {
    std::vector<CommandArgument> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(convert(argv[i]));
    return arguments;
}

}  // namespace veldris
