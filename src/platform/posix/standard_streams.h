// The process's standard input, output and error at start-up.
#pragma once

namespace veldris {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no descriptor the program opens later (the signal pipe, a file) can
// take its place: a closed input then has no keys, a closed output takes
// the transcript and drops it. Call it before anything opens a descriptor.
// False when /dev/null could not be opened.
bool openClosedStandardStreams();

}  // namespace veldris
