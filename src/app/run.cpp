#include "app/run.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/run_plan.h"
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

void showOnStandardError(const Text& message) { process::writeLine(process::Stream::Error, "veldris: " + message); }

// A command line that cannot be run is told before anything else happens,
// so that a script learns of its fault without a dialogue in between.
int refuseCommandLine(const RunPlan& plan) {
    showOnStandardError(plan.usageError);
    process::writeLine(process::Stream::Error, "Aufruf: veldris --help zeigt alle Optionen."_cp);
    return exitStatus::usageError;
}

// --version and --help: the text goes to standard output and the terminal is
// left alone. A failed write ends as an output that can no longer be written.
int answerInfoRequest(InfoRequest request) {
    const std::string text = infoText(request);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return exitStatus::normal;
    showOnStandardError(Text("Schreibfehler: die Antwort auf "_cp) +
                        (request == InfoRequest::Version ? "--version" : "--help") +
                        Text(" ist nicht vollständig geschrieben!"_cp));
    return exitStatus::hangup;
}

ConsoleUse consoleUseFor(const RunPlan& plan) {
    if (plan.batch()) return ConsoleUse::Batch;
    return plan.runMode == RunMode::HelpRequest ? ConsoleUse::ShowOnly : ConsoleUse::Dialogue;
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

// Shows the message as any stop does and gives the exit status; a console
// that fails even then leaves the message on the standard error.
int stopAfterEscapedFailure(Program& program, const std::exception_ptr& failure) {
    const Text message = escapedFailureMessage(failure);
    try {
        program.stopWithMessage(message);
    } catch (const ProgramStop& stop) {
        return stop.exitStatus;
    } catch (...) {
        if (!program.stopMessageSink) showOnStandardError(message);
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
        const RunPlan plan = parseRunPlan(arguments);
        if (!plan.usageError.empty()) return refuseCommandLine(plan);
        if (plan.info != InfoRequest::None) return answerInfoRequest(plan.info);
        HostConsole host(0, 1, consoleUseFor(plan));
        FileTable files;
        Program program(host.console(), files);
        files.beforeWaiting([&program] { program.console.flush(); });
        // A run whose screen nobody reads tells its stop where a script
        // looks: a batch run shows no screen, and a transcript may go
        // anywhere.
        if (plan.batch() || !host.outputIsTerminal())
            program.stopMessageSink = [](std::string_view message) { showOnStandardError(Text(message)); };
        // The summary is the batch run's one line of output; a reader that
        // went away loses it, the log is written all the same.
        const LineSink summary = [](std::string_view line) { process::writeLine(process::Stream::Output, line); };
        try {
            status = runMainSequence(program, plan, summary);
            program.console.flush();
        } catch (const ProgramStop& stop) {
            program.console.settleDots();  // the progress up to the stop, as far as it came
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
