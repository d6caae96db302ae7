#include "logwriter/screen_echo.h"

namespace veldris {

void ScreenEcho::pageLine(PageLine kind, int page, std::string_view, std::string_view text) {
    // Later pages' headers are not shown: the window scrolls the contacts
    // below the first one.
    if (kind == PageLine::Header && page != 1) return;
    p_.console.printLine(text);
    if (kind == PageLine::Header && ++headerLinesShown_ == pageHeaderLines)
        p_.step([&] { p_.console.setTextWindow(1, 10, 79, 24); });
}

}  // namespace veldris
