// The console's control events: Ctrl+C and Ctrl+Break break off the run,
// closing the console window (or logging off) hangs it up. The handler,
// which Windows runs on a thread of its own, only notes the event and sets
// an event object that a wait for a key watches; the console acts on what
// was noted at its next output or key.
#pragma once

namespace veldris::hostctrl {

// Installs the handler. Returns false when that failed.
bool install();
// Removes it.
void uninstall();

// Signalled after any noted event (an event object's handle); a wait for a
// key watches it beside the input.
void* wakeEvent();

// The exit status of the first event noted (Ctrl+C or Ctrl+Break: operator
// break, closing the console: hangup), or 0.
int pendingStop();

}  // namespace veldris::hostctrl
