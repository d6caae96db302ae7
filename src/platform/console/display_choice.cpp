#include "platform/console/display_choice.h"

namespace veldris {

DisplayChoice chooseDisplays(ConsoleUse use, const ConsoleStreams& s) {
    using Paint = DisplayChoice::Paint;
    using Keys = DisplayChoice::Keys;
    using Reader = TranscriptDisplay::Reader;
    DisplayChoice c;
    if (use == ConsoleUse::Batch) {
        // A script's loop over many files: a painted screen would wipe what
        // the terminal shows of the runs before, a transcript would bury
        // the summary lines.
        c.quiet = true;
        return c;
    }
    // A help screen for a pipe or file needs no terminal at all.
    const bool leaveTerminalAlone = use == ConsoleUse::ShowOnly && !s.outputIsTerminal;
    if (s.terminalCanPaint && s.outputIsTerminal)
        c.paint = Paint::Output;
    else if (s.terminalCanPaint && s.inputIsTerminal && !leaveTerminalAlone && s.keysTerminalOpens)
        c.paint = Paint::KeysTerminal;
    c.transcript = c.paint != Paint::Output;
    c.reader = s.outputIsTerminal ? Reader::Terminal : c.paint != Paint::None ? Reader::Keeper : Reader::Program;
    c.keys = leaveTerminalAlone ? Keys::Enter : s.inputIsTerminal ? Keys::Terminal : Keys::Pipe;
    return c;
}

}  // namespace veldris
