// The program-wide variables of one run, in one object that the program
// passes explicitly to every part that reads or changes them.
#pragma once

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
    float formFeed = 0;  // 1: a form-feed line ends every page and the total
    int leftMargin = 0;  // blanks in front of header, contact and total lines
};

// What the page headers repeat from the two header records.
struct LogHeader {
    Text headerNote;
    Text ownCall;
    Text ownLocator;
};

// One contact record: 15 items, read in this order with these kinds.
struct QsoRecord {
    Text date;  // yyyymmdd
    Text time;  // hhmm, UTC
    Text call;
    float reportSent = 0;
    float serialSent = 0;
    float reportReceived = 0;
    float serialReceived = 0;
    Text item8;
    Text locator;
    float km = 0;
    float item11 = 0;
    Text item12;
    Text item13;
    Text item14;
    Text item15;
};

// The page writer's counters.
struct PageState {
    float pageNumber = 1;
    float linesOnPage = 0;
    float totalKm = 0;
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
    LogHeader header;
    QsoRecord qso;
    PageState page;
    int endOfFile = 0;  // set to 1 by the error trap at the end of an input file
};

}  // namespace veldris
