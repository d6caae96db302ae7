// One run of the program: its state, its console and files, and the single
// error trap through which every raised error passes.
//
// A step of a sequence is written as one line:
//     p.step([&] { p.files.openInput(fileNumber::source, p.state.names.sourceFile); });
// An error raised inside it abandons the rest of the step and goes to the
// trap, which either lets the sequence go on with its next step or stops the
// program (throws ProgramStop). A read of several items is one step.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "control/run_files.h"
#include "control/state.h"
#include "platform/console/console.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "text/error.h"

namespace veldris {

// Thrown to go to the end of run (the end line); caught by the main
// sequence, which then exits with `exitStatus`.
struct EndOfRunRequest {
    int exitStatus = exitStatus::normal;
};

// Why the names of a run are refused before anything is written.
enum class Refusal {
    TargetIsDataFile,      // the target's name ends in ".DAT"
    TargetIsSource,        // the target is the data file itself
    TargetIsIntermediate,  // the target is the intermediate file
    SourceIsIntermediate,  // the data file is the intermediate file
};

// Why a file call failed, in the operator's words: "nicht gefunden",
// "schreibgeschützt", ...; "Fehler 57" when the host told nothing more.
Text failureText(const Error& e);

class Program {
public:
    Program(Console& console, FileTable& files) : console(console), files(files) {}

    ProgramState state;
    Console& console;
    FileTable& files;
    // Who hears of a stop besides the screen: whoever started the program
    // without watching it (a script reading standard error). Unset: nobody.
    std::function<void(std::string_view)> stopMessageSink;

    // A message that ends the run early, passed on to the sink.
    void passOnStopMessage(std::string_view message) const {
        if (stopMessageSink) stopMessageSink(message);
    }

    template <class Action>
    void step(Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            trap(e.number);
        }
    }

    // A step whose failure must not be passed over: any error shows
    // `message` and stops the program.
    template <class Action>
    void stepOrStop(std::string_view message, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error&) {
            stopWithMessage(message);
        }
    }

    // The same for a step on the file `fileName`: `message`, then the line
    // that tells which file failed and why.
    template <class Action>
    void stepOrStop(std::string_view message, std::string_view fileName, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            stopWithMessage(message, failedFileLine(fileName, e));
        }
    }

    // The same with the file-error message, which names both files, and the
    // line that tells which of them, `fileName`, failed and why.
    template <class Action>
    void stepOrStopWithFileError(std::string_view fileName, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            stopWithFileError(failedFileLine(fileName, e));
        }
    }

    // The listing of the directory the operator chose: one that holds no
    // data file stops with the file-error message, as the trap does; one
    // that cannot be listed is said to be so, and the dialogue goes on.
    template <class Action>
    void listingStep(std::string_view directory, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            directoryNotListed(directory, e);
        }
    }

    // A write step to a file whose loss must not be passed over: any error
    // shows the write-failure message naming `fileName` and stops.
    template <class Action>
    void writeOrStop(std::string_view fileName, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            stopWithWriteFailure(fileName, e);
        }
    }

    // A read step of an input file whose loss must not be passed over: the
    // end of the input (62) goes to the trap as always, any other error
    // shows the read-failure message naming `fileName` and stops.
    template <class Action>
    void readOrStop(std::string_view fileName, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const Error& e) {
            if (e.number == err::inputPastEnd) {
                trap(e.number);
                return;
            }
            stopWithReadFailure(fileName, e);
        }
    }

    // The error trap: 62 reports the end of the input and sets `endOfFile`,
    // 53 reports the missing file and stops, any other number is passed over.
    void trap(int errorNumber);

    // A notice for the operator on a line of its own, passed on as a stop
    // message is, since a script must see it too; the run goes on.
    void notice(std::string_view text) {
        passOnStopMessage(text);
        console.printText(text);
        console.newLine();
    }

    // The file-error message, then `why` (when not empty) on a line of its own.
    [[noreturn]] void stopWithFileError(std::string_view why = {});
    [[noreturn]] void stopWithWriteFailure(std::string_view fileName, const Error& e);
    [[noreturn]] void stopWithReadFailure(std::string_view fileName, const Error& e);
    // The message for the refused names of the run, and the stop. A target
    // refused for the file a link of that name leads to, `linkedTo`, gets a
    // line that says so.
    [[noreturn]] void stopWithRefusal(Refusal why, std::string_view linkedTo = {});
    // The message, then `why` (when not empty) on a line of its own.
    [[noreturn]] void stopWithMessage(std::string_view message, std::string_view why = {});
    void directoryNotListed(std::string_view directory, const Error& e);

    // "Zieldatei X.LOG: schreibgeschützt": the file of the run that
    // `fileName` is (the data, target or intermediate file), its name, and
    // why the failing call failed.
    Text failedFileLine(std::string_view fileName, const Error& e) const;
    [[noreturn]] void endOfRun(int exitStatus = exitStatus::normal) { throw EndOfRunRequest{exitStatus}; }
};

}  // namespace veldris
