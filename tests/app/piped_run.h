// The real program in a directory, its keys piped in from a file and its
// transcript written to another: the way scripts use it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace veldris::testing {

struct PipedRun {
    int status = -1;
    std::string transcript;
};

// Runs the program in `dir` with the (shell-quoted) arguments and `keys` on
// its standard input; `environment` ("NAME=value ...") is put in front of it.
inline PipedRun runPiped(const std::filesystem::path& dir, const std::string& arguments, const std::string& keys,
                         const std::string& environment = "") {
    writeFile(dir / "keys.in", keys);
    const std::string command = "cd '" + dir.string() + "' && " + environment + "'" + VELDRIS_BINARY + "' " +
                                arguments + " < keys.in > run.txt 2>&1";
    PipedRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.transcript = readFile(dir / "run.txt");
    return run;
}

}  // namespace veldris::testing
