#include "app/run.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "platform/command_text.h"
#ifdef _WIN32
#include "platform/win32/host_console.h"
#else
#include "platform/posix/host_console.h"
#endif

namespace veldris {

namespace {

// --version and --help: the text goes to standard output and the terminal is
// left alone. A failed write ends as an output that can no longer be written.
int answerInfoRequest(InfoRequest request) {
    const std::string text = infoText(request);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? exitStatus::normal : exitStatus::hangup;
}

}  // namespace

int runProgram(int argc, char** argv) {
    const std::vector<CommandArgument> arguments = readCommandArguments(argc, argv);
    if (const InfoRequest request = infoRequest(arguments); request != InfoRequest::None)
        return answerInfoRequest(request);
    int status = exitStatus::normal;
    try {
        ProgramState started;
        parseCommandLine(arguments, started);
        HostConsole host(0, 1, started.runMode == RunMode::HelpRequest);
        FileTable files;
        Program program(host.console(), files);
        files.beforeWaiting([&program] { program.console.flush(); });
        try {
            status = runMainSequence(program, arguments);
            program.console.flush();
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        }
        files.closeAll();
        host.close();
    } catch (const ProgramStop& stop) {
        status = stop.exitStatus;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veldris: %s\n", e.what());
        status = exitStatus::startFailure;
    }
    return status;
}

}  // namespace veldris
