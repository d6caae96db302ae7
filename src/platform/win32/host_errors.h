// The program's error numbers for the failures Windows reports (its system
// error codes, as GetLastError gives them).
#pragma once

namespace veldris {

// The error number for a failed host call. "File not found" is 53, a
// missing directory on the way to it 76.
int errorNumberForWin32(unsigned long code);

// Raises the error number of the calling thread's last error.
[[noreturn]] void raiseHostError();

}  // namespace veldris
