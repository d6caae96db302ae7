// Numbered sequential files, the current directory and the directory listing.
//
// Names inside the program are CP437 texts with "/" as the separator; they
// become UTF-8 host paths here and nowhere else. Relative names resolve
// against the table's working directory. Every failure raises its error
// number (text/error.h).
#pragma once

#include <string>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

class Console;
class InputFile;

class FileTable {
public:
    // `workDir` is the host directory (UTF-8) that relative names resolve in.
    explicit FileTable(std::string workDir = ".");
    ~FileTable();

    void openInput(int number, std::string_view name);
    void openOutput(int number, std::string_view name);
    void writeText(int number, std::string_view text);
    void endLine(int number);
    void closeFile(int number);
    void closeAll();

    // The open input file of that number, for the item readers (52, 54).
    InputFile& input(int number);

    // The working directory as a CP437 text, such as "/home/dl1abc/logs".
    Text currentDirectory() const;
};

// Writes the entries matching `pattern` and the free space to the console.
void listDirectory(Console& console, FileTable& files, std::string_view pattern);

}  // namespace veldris
