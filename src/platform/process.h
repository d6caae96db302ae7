// The process around the program: its standard streams when it starts, and
// the way it ends after a stop.
#pragma once

#include <string_view>

namespace veldris::process {

// Makes sure the standard input, output and error are there before
// anything else opens a file: a closed one is opened on the null device, so
// that no file the program opens later takes its place (a closed input then
// has no keys, a closed output takes the transcript and drops it). False
// when that failed.
bool openStandardStreams();

// Called last, once the terminal is handed back and the files are closed:
// after a stop by a signal, ends the process by that signal with its
// default action, so that the caller sees the signal (a shell stops its
// script after Ctrl+C); otherwise returns.
void endAsTheStopDemands();

// The two streams that a caller outside the dialogue reads: a batch run's
// summary on the output, every stop message on the error.
enum class Stream { Output, Error };

// Writes one line of text (CP437) and its line end to the stream, for a
// shell or a script to read: as UTF-8 ending in a newline; on Windows a
// console gets the characters themselves, whatever its code page. False
// when it could not be written.
bool writeLine(Stream stream, std::string_view line) noexcept;

}  // namespace veldris::process
