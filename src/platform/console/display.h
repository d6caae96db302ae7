// What shows the screen model to a person: a terminal that paints the
// model, or a plain transcript of the output when there is no terminal.
#pragma once

#include <atomic>
#include <string_view>

namespace veldris {

class Display {
public:
    virtual ~Display() = default;

    // What the console just did to the model, in the order it happened.
    virtual void textWritten(std::string_view /*bytes*/) {}
    virtual void lineEnded() {}
    // A text and the end of its line, with nothing between them (by default
    // the two calls, out of line, so that the console calls a display's own
    // way through its table with no guess at this one first).
    virtual void lineWritten(std::string_view bytes);
    virtual void screenCleared() {}
    // A line input: a typed key shown at the cursor, and the last typed
    // byte taken back (Backspace, Left, Escape).
    virtual void keyEchoed(std::string_view /*bytes*/) {}
    virtual void byteErased() {}

    // Called after every console operation and before every key is taken:
    // may paint (at a bounded rate), and acts on signals noted since the
    // last call (a stop signal throws ProgramStop).
    virtual void update() {}
    // Shows everything written so far; called before the console waits for
    // a key and at the end.
    virtual void flush() {}
    // For a display whose update() does nothing but act on signals, and
    // which reads nothing of the model: the host's count of signals noted
    // and not yet acted on. While it is 0 such an update has nothing to do,
    // and the console leaves the call out (and may owe the model lines,
    // Console::printLine).
    virtual const std::atomic<unsigned>* updateWaitsFor() const { return nullptr; }

    // Shows the whole screen anew (after a resize, or when the program
    // resumes).
    virtual void repaint() {}
    // Hands the terminal back while the program is suspended: the screen
    // stays visible with the cursor below it.
    virtual void suspend() noexcept {}
    // The last output of the run, and the bytes that hand the terminal back.
    virtual void release() noexcept {}
};

}  // namespace veldris
