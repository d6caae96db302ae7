// The program-wide variables of one run, in one object that the program
// passes explicitly to every part that reads or changes them.
#pragma once

#include "control/data_lines.h"
#include "text/cp437.h"

namespace veldris {

// How the program was started; decided once by the command-line parse.
enum class RunMode { Interactive = 0, CommandLine = 1, HelpRequest = 2 };

// The names of the run (CP437 texts).
struct FileNames {
    Text directory;
    Text sourceName;
    Text targetName;
    Text sourceFile;  // directory + sourceName, composed before stage 1
    Text targetFile;  // directory + targetName
};

// The log options.
struct ConversionSettings {
    float scoringGroup = 0;
    Text bandText;
    float qsosPerPage = 35;
    bool formFeed = false;  // a form-feed line ends every page and the total
    int leftMargin = 0;  // blanks in front of header, contact and total lines
};

// Why the names from the command line cannot be used; found by the parse,
// reported by the name test.
enum class CommandLineFault {
    None,
    ArgumentCount,  // not exactly two names
    NotInCodePage,  // a name holds a character that code page 437 lacks
    ControlCharacter,  // a name holds a control character
};

struct ProgramState {
    RunMode runMode = RunMode::Interactive;
    CommandLineFault commandLineFault = CommandLineFault::None;
    FileNames names;
    ConversionSettings settings;
    int endOfFile = 0;  // set to 1 by the error trap at the end of an input file
    DataLines dataLines;  // the data file's lines that stage 1 passed over
};

}  // namespace veldris
