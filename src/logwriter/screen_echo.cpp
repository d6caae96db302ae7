#include "logwriter/screen_echo.h"

namespace veldris {

void ScreenEcho::pageLine(PageLine kind, int page, std::string_view, std::string_view text) {
    if (kind == PageLine::Header) headerLine(page, text);
    else p_.console.printLine(text);
}

// Later pages' headers are not shown: the window scrolls the contacts
// below the first one.
void ScreenEcho::headerLine(int page, std::string_view text) {
    if (page != 1) return;
    p_.console.printLine(text);
    if (++headerLinesShown_ == pageHeaderLines) p_.step([&] { p_.console.setTextWindow(1, 10, 79, 24); });
}

}  // namespace veldris
