// A whole run of the program against a screen model and scripted keys, in a
// temporary working directory with real files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_sequence.h"
#include "support/program_run.h"

namespace veldris::testing {

struct RunHarness : ProgramRun {
    // Runs the sequence; the exit status, 0 when the end line was written.
    int run(std::string_view commandText) {
        ProgramRun::run([&] { runMainSequence(p, commandText); });
        return stopStatus == -1 ? exitStatus::normal : stopStatus;
    }

    // Keys: each text typed byte by byte, then Enter.
    void answer(std::string_view text) {
        keys.type(text);
        keys.add("\r");
    }

    void copySample(std::string_view name) {
        std::filesystem::copy_file(sourcePath("data/" + std::string(name)), dir / name);
    }
};

}  // namespace veldris::testing
