// The program's error numbers for the failures the host reports (errno).
#pragma once

#include "text/error.h"

namespace veldris {

// The error number for a failed host call. A missing name maps to "path not
// found" (76); the open of an input file tells a missing file (53) from a
// missing directory itself.
int errorNumberForErrno(int errnoValue);

// What the operator is told of that failure.
Cause causeForErrno(int errnoValue);

// Raises the error number and the cause of that errno value.
[[noreturn]] void raiseErrno(int errnoValue);

// Raises the error number and the cause of the current errno.
[[noreturn]] void raiseHostError();

}  // namespace veldris
