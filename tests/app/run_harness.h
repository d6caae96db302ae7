// A whole run of the program against a screen model and scripted keys, in a
// temporary working directory with real files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_sequence.h"
#include "platform/key_source.h"
#include "platform/screen_model.h"
#include "support/test_support.h"

namespace veldris::testing {

struct RunHarness {
    TempDir dir;
    ScreenModel screen;
    ScriptedKeys keys;
    Console console{screen, keys};
    FileTable files{dir.path().string()};
    Program program{console, files};

    // Runs the sequence; the exit status, 0 when the end line was written.
    int run(std::string_view commandText) {
        try {
            runMainSequence(program, commandText);
            return exitStatus::normal;
        } catch (const ProgramStop& stop) {
            files.closeAll();
            return stop.exitStatus;
        }
    }

    // Keys: each text typed byte by byte, then Enter.
    void answer(std::string_view text) {
        keys.type(text);
        keys.add("\r");
    }

    // A screen row (CP437 bytes) without its trailing blanks.
    std::string row(int n) const {
        std::string bytes(screen.rowBytes(n));
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        return bytes;
    }

    // The rows of the screen as UTF-8 text, as a person reads them.
    std::string dump() const { return screen.dump(); }

    void copySample(std::string_view name) {
        std::filesystem::copy_file(sourcePath("data/" + std::string(name)), dir / name);
    }
};

}  // namespace veldris::testing
