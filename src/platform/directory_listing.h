// The listing of a directory as the dialogue shows it.
#pragma once

#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace veldris {

class Console;
class FileTable;

// Writes the entries matching `pattern` (a directory and a wildcard name,
// resolved like the names of `files`) in cells of 18 columns, sorted by
// name (the byte order of the code page 437 names), and the free space, to
// the console. A directory that cannot be read, or one without a
// matching entry, raises its error number after the first line end.
void listDirectory(Console& console, FileTable& files, std::string_view pattern);

// Whether `name`, resolved like the names of `files`, is an existing
// directory (or a link to one).
bool namesDirectory(const FileTable& files, std::string_view name);

// The separator between directories in the names the dialogue shows and
// takes: "/" on POSIX, "\" on Windows.
std::string_view directorySeparator();

// What the hosts' listDirectory has in common, once a host has read the
// matching entries of the directory.
struct ListingEntry {
    Text name;
    bool isDirectory;
};
// Writes the entries sorted by name in cells of 18 columns, and a line end;
// no entry at all raises 53.
void writeListingCells(Console& console, std::vector<ListingEntry> entries);
// Writes the line that tells the free space of the directory's disk.
void writeFreeSpace(Console& console, float freeBytes);

}  // namespace veldris
