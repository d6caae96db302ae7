#include "logwriter/screen_echo.h"

#include "logwriter/log_text.h"

namespace veldris {

void ScreenEcho::begin(const LogHeader& header) {
    Console& console = p_.console;
    for (const Text& line : buildPageHeader(header, p_.state.settings, 1)) {
        console.printText(line);
        console.newLine();
    }
    p_.step([&] { console.setTextWindow(1, 10, 79, 24); });
}

void ScreenEcho::contact(const QsoRecord& qso) {
    totalKm_ += qso.km;
    formatQsoLine(qso, line_);
    p_.console.printText(line_);
    p_.console.newLine();
}

void ScreenEcho::end() {
    p_.console.printText(totalLine(totalKm_));
    p_.console.newLine();
}

}  // namespace veldris
