// A small program over the real console, for the pseudo-terminal tests.
//
//   console_demo keys            shows each key as "K<byte>" or "X<scan>", until "q"
//   console_demo corner          writes "X" into row 25, column 80, then waits for a key
//   console_demo window FILE     the contact window with 30 lines, then a key;
//                                the model's screen goes to FILE at the end
//   console_demo input           one line input, then shows the answer
#include <fstream>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "platform/posix/host_console.h"
#include "platform/stop.h"
#include "text/error.h"

namespace {

using namespace veldris;

void showKeys(Console& console) {
    console.clearScreen();
    console.printText("ready");
    console.newLine();
    for (;;) {
        const Text key = console.waitKey();
        Text shown(1, keys::isExtended(key) ? 'X' : 'K');
        shown += std::to_string(static_cast<unsigned char>(key[keys::isExtended(key) ? 1 : 0]));
        console.printText(shown);
        console.newLine();
        if (key == "q") return;
    }
}

void corner(Console& console) {
    console.clearScreen();
    console.printText("TOP");
    console.setCursor(25, 80);
    console.printText("X");
    console.waitKey();
}

void window(Console& console) {
    console.clearScreen();
    console.printText("Logbuch t\x81st wird jetzt geschrieben, pse QRX!");
    console.newLine();
    for (int r = 2; r <= 25; ++r) {
        console.setCursor(r, 80);
        console.printText("|");
    }
    console.setTextWindow(1, 10, 79, 24);
    for (int i = 1; i <= 30; ++i) {
        Text line = "line ";
        line += std::to_string(i);
        line += " \xC4\xC4\xDB\x07";
        console.printText(line);
        console.newLine();
    }
    console.printText("wait");
    console.waitKey();
}

void input(Console& console) {
    console.clearScreen();
    const Text answer = console.inputText("Name");
    console.printText("[" + answer + "]");
    console.newLine();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "keys";
    try {
        HostConsole host(0, 1);
        int status = 0;
        try {
            if (mode == "corner") corner(host.console());
            else if (mode == "window") window(host.console());
            else if (mode == "input") input(host.console());
            else showKeys(host.console());
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        }
        host.close();
        if (mode == "window" && argc > 2) std::ofstream(argv[2]) << host.screen().dump();
        return status;
    } catch (const ProgramStop& stop) {
        return stop.exitStatus;
    }
}
