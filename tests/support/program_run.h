// A run of the program's parts over a screen model and scripted keys, with
// real files in a fresh temporary directory.
#pragma once

#include <string>

#include "control/program.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"
#include "support/test_support.h"

namespace veldris::testing {

struct ProgramRun {
    TempDir dir;
    ScreenModel screen;
    ScriptedKeys keys;
    Console console{screen, keys};
    FileTable files{dir.path().string()};
    Program p{console, files};
    int stopStatus = -1;  // the exit status when the program stopped

    // Runs a part of the program; a stop closes the files, as the program
    // does, and leaves its exit status in stopStatus.
    template <class Action>
    void run(Action action) {
        try {
            action();
        } catch (const ProgramStop& stop) {
            files.closeAll();
            stopStatus = stop.exitStatus;
        }
    }

    // A screen row (CP437 bytes) without its trailing blanks.
    std::string row(int n) const {
        std::string bytes(screen.rowBytes(n));
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        return bytes;
    }
    // Every cell of the screen, row after row (CP437 bytes).
    std::string screenText() const {
        std::string all;
        for (int r = 1; r <= screen.rows(); ++r) all += screen.rowBytes(r);
        return all;
    }
    // The rows as UTF-8 text, as a person reads them.
    std::string dump() const { return screen.dump(); }
};

}  // namespace veldris::testing
