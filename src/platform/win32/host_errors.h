// The program's error numbers for the failures Windows reports (its system
// error codes, as GetLastError gives them).
#pragma once

#include "text/error.h"

namespace veldris {

// The error number for a failed host call. "File not found" is 53, a
// missing directory on the way to it 76.
int errorNumberForWin32(unsigned long code);

// What the operator is told of that failure.
Cause causeForWin32(unsigned long code);

// Raises the error number and the cause of that code.
[[noreturn]] void raiseWin32Error(unsigned long code);

// Raises the error number and the cause of the calling thread's last error.
[[noreturn]] void raiseHostError();

}  // namespace veldris
