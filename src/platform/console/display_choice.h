// Which displays and which keys a real run gets, from what its standard
// input and output are: the same choice on every host, which then builds
// them over its own terminal or console.
#pragma once

#include "platform/console/displays.h"

namespace veldris {

// What the run is for.
enum class ConsoleUse {
    Dialogue,  // shows screens and reads keys
    ShowOnly,  // shows one screen and waits for nothing but Enter (a help request)
    Batch,     // asks nothing: no key is read, no screen painted, no transcript
};

// What the host found out about its standard streams.
struct ConsoleStreams {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    // False for a terminal that cannot be painted on (TERM=dumb).
    bool terminalCanPaint = true;
    // The terminal of the keys can be opened to paint on while the output
    // goes elsewhere (/dev/tty, CONOUT$).
    bool keysTerminalOpens = true;
};

struct DisplayChoice {
    enum class Paint {
        None,
        Output,        // the standard output is the terminal
        KeysTerminal,  // the terminal that the keys come from
    };
    enum class Keys {
        Terminal,  // the terminal's keys, in its raw mode
        Pipe,      // the input's bytes
        Enter,     // one Enter, taken as given: the terminal is left alone
        None,      // nothing is read; a key awaited ends the run as keys that ran out
    };
    Paint paint = Paint::None;
    bool transcript = false;  // on the standard output
    TranscriptDisplay::Reader reader = TranscriptDisplay::Reader::Program;
    Keys keys = Keys::None;
    // A display that shows nothing and only lets the host act on signals.
    bool quiet = false;
};

DisplayChoice chooseDisplays(ConsoleUse use, const ConsoleStreams& streams);

}  // namespace veldris
