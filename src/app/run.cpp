#include "app/run.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "platform/command_text.h"
#include "platform/process.h"
#ifdef _WIN32
#include "platform/win32/host_console.h"
#else
#include "platform/posix/host_console.h"
#endif
#include "text/strings.h"

namespace veldris {

namespace {

// --version and --help: the text goes to standard output and the terminal is
// left alone. A failed write ends as an output that can no longer be written.
int answerInfoRequest(InfoRequest request) {
    const std::string text = infoText(request);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? exitStatus::normal : exitStatus::hangup;
}

// The message for a failure that escaped every step: an error number
// raised outside a step (a command line too long for a text), memory
// running out, or any other exception.
Text escapedFailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        if (e.number == err::textTooLong)
            return Text("Fehler 15: Text oder Name länger als "_cp) + std::to_string(maxTextLength) +
                   Text(" Zeichen!"_cp);
        return Text("Fehler "_cp) + std::to_string(e.number) + Text(": VELDRIS wird beendet!"_cp);
    } catch (const std::bad_alloc&) {
        return Text("Fehler: nicht genügend Speicher frei!"_cp);
    } catch (...) {
        return Text("Fehler: VELDRIS wird wegen eines Programmfehlers beendet!"_cp);
    }
}

void showOnStandardError(const Text& message) {
    std::fprintf(stderr, "veldris: %s\n", cp437::toUtf8(message).c_str());
}

// Shows the message as any stop does and gives the exit status; a console
// that fails even then leaves the message on the standard error.
int stopAfterEscapedFailure(Program& program, const std::exception_ptr& failure) {
    const Text message = escapedFailureMessage(failure);
    try {
        program.stopWithMessage(message);
    } catch (const ProgramStop& stop) {
        return stop.exitStatus;
    } catch (...) {
        showOnStandardError(message);
    }
    return exitStatus::errorStop;
}

}  // namespace

int runProgram(int argc, char** argv) {
    if (!process::openStandardStreams()) return exitStatus::startFailure;
    int status = exitStatus::normal;
    try {
        const std::vector<CommandArgument> arguments = readCommandArguments(argc, argv);
        requireCommandLineFitsInAText(arguments);
        if (const InfoRequest request = infoRequest(arguments); request != InfoRequest::None)
            return answerInfoRequest(request);
        const RunPlan plan = parseRunPlan(arguments);
        HostConsole host(0, 1, plan.runMode == RunMode::HelpRequest);
        FileTable files;
        Program program(host.console(), files);
        files.beforeWaiting([&program] { program.console.flush(); });
        try {
            status = runMainSequence(program, plan);
            program.console.flush();
        } catch (const ProgramStop& stop) {
            status = stop.exitStatus;
        } catch (...) {
            status = stopAfterEscapedFailure(program, std::current_exception());
        }
        files.closeAll();
        host.close();
    } catch (const ProgramStop& stop) {
        status = stop.exitStatus;
    } catch (...) {
        // Before the console was set up (a command line too long for a
        // text), or while it was taken down: the terminal is as it was.
        showOnStandardError(escapedFailureMessage(std::current_exception()));
        status = exitStatus::errorStop;
    }
    process::endAsTheStopDemands();
    return status;
}

}  // namespace veldris
