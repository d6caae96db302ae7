#include "app/run.h"

#include <cstdio>
#include <exception>

#include "app/main_sequence.h"
#include "platform/command_text.h"
#include "platform/posix/host_console.h"

namespace veldris {

int runProgram(int argc, char** argv) {
    int status = exitStatus::normal;
    try {
        HostConsole host(0, 1);
        FileTable files;
        Program program(host.console(), files);
        try {
            runMainSequence(program, readCommandText(argc, argv));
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
