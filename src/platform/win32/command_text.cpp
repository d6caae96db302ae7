#include "platform/command_text.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace veldris {

// Windows hands a program its command line as one UTF-16 text; the main()
// arguments are that text in the ANSI code page, which loses characters.
// The arguments are taken from the text itself, split by the rules of the
// C runtime (blanks separate, double quotes group).
Text readCommandText(int, const char* const*) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return {};
    Text text;
    for (int i = 1; i < count; ++i) {
        if (i > 1) text += ' ';
        text += wide::toCp437(arguments[i]);
    }
    LocalFree(arguments);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace veldris
