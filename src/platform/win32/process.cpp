#include "platform/process.h"

namespace veldris::process {

// Windows hands a missing standard handle over as none, and a file the
// program opens never takes its place.
bool openStandardStreams() { return true; }

// A console control event ends the run with its exit status; there is no
// death by a signal to pass on.
void endAsTheStopDemands() {}

}  // namespace veldris::process
