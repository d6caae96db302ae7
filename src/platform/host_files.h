// What each host does for the file table (files.h) on a file it has open:
// the few calls that the table's own bookkeeping, in platform/files.cpp,
// makes for every host alike. `descriptor` is the host's handle of the file
// as a slot holds it; a failure is the program's error number (text/error.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "text/error.h"

namespace veldris::hostfiles {

// Writes all of `bytes`. A write that fails cuts the file back to its first
// `keep` bytes (best effort; a pipe keeps what it took) and raises its
// error number.
void write(int descriptor, std::string_view bytes, long long keep);
// Moves the read and write position to the start of the file.
void rewind(int descriptor);
// Puts `front` in front of the first `size` bytes of the file, which move
// back to make room for it, the last of them first; the position is then
// behind them.
void insertFront(int descriptor, long long size, std::string_view front);
// Cuts the file to its first `size` bytes and moves the position there.
void cut(int descriptor, long long size);
// The size and times of the file now.
FileStamp stamp(int descriptor);
// Writes what the file holds through to the disk: number 0, or the failure.
Error sync(int descriptor);
// Closes the file: number 0, or the failure. The descriptor is gone either way.
Error close(int descriptor);
// Puts the complete file `newFile` in the place of `replaces`, the change of
// names written through to the disk: number 0, or the failure. A failed
// move removes `newFile`; a move that is done but not written through
// leaves it in place and says so (Cause::NotOnDisk).
Error putInPlace(const std::string& newFile, const std::string& replaces);
// Throws ProgramStop when a stop (a signal, Ctrl+C) has been noted.
void stopIfNoted();
// Removes the file of that host path, as far as it goes.
void remove(const std::string& path);

}  // namespace veldris::hostfiles
