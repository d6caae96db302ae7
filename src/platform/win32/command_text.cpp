#include "platform/command_text.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace veldris {

// Windows hands a program its command line as one UTF-16 text; the main()
// arguments are that text in the ANSI code page, which loses characters.
// The arguments are taken from the text itself, split by the rules of the
// C runtime (blanks separate, double quotes group).
std::vector<CommandArgument> readCommandArguments(int, const char* const*) {
    std::vector<CommandArgument> result;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return result;
    for (int i = 1; i < count; ++i) {
        CommandArgument argument;
        const std::wstring_view text = arguments[i];
        // Character by character, so that one lacking stands as "?".
        for (std::size_t at = 0; at < text.size(); ++at) {
            const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF;
            bool complete = true;
            const Text converted = wide::toCp437(text.substr(at, pair ? 2 : 1), &complete);
            if (pair) ++at;
            if (isControlCharacter(text[at])) {
                argument.text += '?';
                argument.hasControl = true;
            } else if (complete) {
                argument.text += converted;
            } else {
                argument.text += '?';
                argument.inCodePage = false;
            }
        }
        result.push_back(std::move(argument));
    }
    LocalFree(arguments);
    return result;
}

}  // namespace veldris
