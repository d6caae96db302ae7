// The program's error numbers for the failures the host reports (errno).
#pragma once

namespace veldris {

// The error number for a failed host call. A missing name maps to "path not
// found" (76); the open of an input file tells a missing file (53) from a
// missing directory itself.
int errorNumberForErrno(int errnoValue);

// Raises the error number of the current errno.
[[noreturn]] void raiseHostError();

}  // namespace veldris
