// The signals the console acts on. The handlers only note the signal and
// write a byte to a self-pipe (so that a wait in poll() wakes up); the
// console acts on what was noted at its next output or key.
#pragma once

namespace veldris::hostsignals {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and
// SIGWINCH and ignores SIGPIPE. Returns false when that failed.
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
// Each returns whether that signal was noted since the last call.
bool takeSuspend();   // SIGTSTP
bool takeContinue();  // SIGCONT
bool takeResize();    // SIGWINCH

// Stops the process as SIGTSTP would have without a handler, and returns
// once it is continued. The caller restores the terminal before and sets
// it up again after.
void suspendSelf();

}  // namespace veldris::hostsignals
