// What each host does for the file table (files.h) on a file it has open:
// the few calls that the table's own bookkeeping, in platform/files.cpp,
// makes for every host alike. `descriptor` is the host's handle of the file
// as a slot holds it; a failure is the program's error number (text/error.h).
#pragma once

#include <string>
#include <string_view>

namespace veldris::hostfiles {

// Writes all of `bytes`. A write that fails cuts the file back to its first
// `keep` bytes (best effort; a pipe keeps what it took) and raises its
// error number.
void write(int descriptor, std::string_view bytes, long long keep);
// Moves the read and write position to the start of the file.
void rewind(int descriptor);
// The size of the file now.
long long size(int descriptor);
// Writes what the file holds through to the disk: 0, or the error number.
int sync(int descriptor);
// Closes the file: 0, or the error number. The descriptor is gone either way.
int close(int descriptor);
// Puts the complete file `newFile` in the place of `replaces`, the change of
// names written through to the disk: 0, or the error number.
int putInPlace(const std::string& newFile, const std::string& replaces);
// Removes the file of that host path, as far as it goes.
void remove(const std::string& path);

}  // namespace veldris::hostfiles
