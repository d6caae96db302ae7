// The signals the console acts on. The handlers only note the signal and
// write a byte to a self-pipe (so that a wait in poll() wakes up); the
// console acts on what was noted at its next output or key, and the file
// loops at their next read or write.
#pragma once

#include <atomic>

namespace veldris::hostsignals {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and
// SIGWINCH, leaving a signal alone that the caller of the program had set
// to be ignored (nohup, a background job of a script). The handlers do not
// restart an interrupted call: a read, write or open that waits returns
// EINTR. SIGPIPE and SIGXFSZ are ignored, so a reader that went away or a
// file-size limit is a failed write. Returns false when that failed.
bool install();
// Puts back the dispositions found by install().
void uninstall();

// Readable after any noted signal; poll it beside the input.
int wakeDescriptor();
// Empties the self-pipe.
void drainWake();

// The exit status of the first stop signal noted (SIGINT: operator break,
// SIGTERM: terminated, SIGHUP: hangup), or 0.
int pendingStop();
// Throws ProgramStop with that status when a stop signal was noted; the
// loops that read and write files call it.
void stopIfNoted();
// Each returns whether that signal was noted since the last call.
bool takeSuspend();   // SIGTSTP
bool takeContinue();  // SIGCONT
bool takeResize();    // SIGWINCH
// How many of the signals above are noted and not yet taken, a stop
// signal for good once noted. While it is 0 the calls above have nothing to
// report, which one relaxed load of it tells after every console operation.
const std::atomic<unsigned>& notedCount();

// Stops the process as SIGTSTP would have without a handler, and returns
// once it is continued. The caller restores the terminal before and sets
// it up again after.
void suspendSelf();

// When a stop signal was noted, ends the process by that signal with its
// default action, so that the caller sees the signal (a shell stops its
// script after Ctrl+C); otherwise returns. Called last, once the terminal
// is restored and the files are closed.
void dieOfNotedStop();

}  // namespace veldris::hostsignals
