// A whole run of the program against a screen model and scripted keys, in a
// temporary working directory with real files.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_sequence.h"
#include "support/program_run.h"

namespace veldris::testing {

struct RunHarness : ProgramRun {
    // Runs the sequence with these command-line arguments; the exit status.
    int run(std::initializer_list<std::string_view> arguments) {
        std::vector<CommandArgument> converted;
        for (std::string_view a : arguments) converted.push_back({Text(a), true});
        return runWith(converted);
    }
    int runWith(const std::vector<CommandArgument>& arguments) {
        int status = exitStatus::normal;
        ProgramRun::run([&] { status = runMainSequence(p, parseRunPlan(arguments)); });
        return stopStatus == -1 ? status : stopStatus;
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
