/*
 * Keeps what signal handlers and ordinary code share: one atomic per kind of signal, a count of
 * those set, and a pipe that wakes a poll. The handler sets a flag, counts it and writes to the
 * pipe; the take functions clear flags later, outside the handler. install() records each
 * disposition it replaces, and uninstall() puts them back. A stop signal is never cleared, so it
 * can still decide how the process ends after the handlers are gone.
 */
#include "platform/posix/host_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "platform/stop.h"

namespace veldris::hostsignals {

namespace {

std::atomic<int> stopSignal{0};  // the first stop signal noted
std::atomic<bool> suspendNoted{false};
std::atomic<bool> continueNoted{false};
std::atomic<bool> resizeNoted{false};
// The flags above that are set, counted as the handler sets and take()
// clears them.
std::atomic<unsigned> noted{0};

void note(std::atomic<bool>& flag) {
    // Only the change from clear to set counts: two SIGWINCH before a take add 1 in all, matching
    // the single subtraction in take().
    if (!flag.exchange(true)) noted.fetch_add(1);
}

// A plain load first, the exchange only when the flag is set.
bool take(std::atomic<bool>& flag) {
    if (!flag.load(std::memory_order_relaxed) || !flag.exchange(false)) return false;
    noted.fetch_sub(1);
    return true;
}

int wakePipe[2] = {-1, -1};
bool installed = false;

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr std::size_t changedCount = std::size(handledSignals) + std::size(ignoredSignals);

// The dispositions install() replaced, to be put back by uninstall().
struct Replaced {
    int signo;
    struct sigaction previous;
};
Replaced replaced[changedCount];
std::size_t replacedCount = 0;

void wake() {
    // The handler may run between a failed call and the code that reads its errno, so the value is
    // put back.
    const int saved = errno;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        // The result can be ignored: if the pipe is full, it is already readable and the poll
        // wakes anyway.
        [[maybe_unused]] const auto ignored = ::write(wakePipe[1], &byte, 1);
    }
    errno = saved;
}

extern "C" void onSignal(int signo) {
    switch (signo) {
        case SIGINT:
        case SIGTERM:
        case SIGHUP: {
            int none = 0;
            // Succeeds only while no stop is noted: SIGTERM followed by SIGINT leaves SIGTERM and
            // adds 1 once.
            if (stopSignal.compare_exchange_strong(none, signo)) noted.fetch_add(1);
            break;
        }
        case SIGTSTP: note(suspendNoted); break;
        case SIGCONT: note(continueNoted); break;
        case SIGWINCH: note(resizeNoted); break;
        default: break;
    }
    wake();
}

bool makePipe() {
    // The pipe is made once and survives uninstall(). Both ends are non-blocking, so the handler
    // cannot hang on a full pipe and drainWake() ends on an empty one.
    if (wakePipe[0] >= 0) return true;
    if (::pipe(wakePipe) != 0) return false;
    for (const int fd : wakePipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

// Sets `handler` for `signo` and remembers what it replaced.
bool replace(int signo, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting call returns, and its loop looks at the stop
    // The slot counts only once sigaction succeeds, so a failed call leaves nothing for
    // uninstall() to restore.
    Replaced& r = replaced[replacedCount];
    if (::sigaction(signo, &action, &r.previous) != 0) return false;
    r.signo = signo;
    ++replacedCount;
    return true;
}

bool inheritedAsIgnored(int signo) {
    struct sigaction current {};
    return ::sigaction(signo, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

int statusOf(int signo) {
    switch (signo) {
        case SIGINT: return exitStatus::operatorBreak;
        case SIGTERM: return exitStatus::terminated;
        case SIGHUP: return exitStatus::hangup;
        default: return 0;
    }
}

}  // namespace

bool install() {
    if (installed) return true;
    if (!makePipe()) return false;
    bool ok = true;
    for (const int signo : handledSignals)
        if (!inheritedAsIgnored(signo)) ok = ok && replace(signo, onSignal);
    for (const int signo : ignoredSignals) ok = ok && replace(signo, SIG_IGN);
    // Set even after a failure, because uninstall() returns early without it and the dispositions
    // already replaced would stay.
    installed = true;
    if (!ok) uninstall();
    return ok;
}

void uninstall() {
    if (!installed) return;
    while (replacedCount > 0) {
        const Replaced& r = replaced[--replacedCount];
        ::sigaction(r.signo, &r.previous, nullptr);
    }
    installed = false;
}

int wakeDescriptor() {
    // Makes the pipe if install() has not yet; the result is -1 when that fails.
    makePipe();
    return wakePipe[0];
}

void drainWake() {
    char buffer[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

int pendingStop() { return statusOf(stopSignal.load()); }

void stopIfNoted() {
    if (const int status = pendingStop()) throw ProgramStop{status};
}

bool takeSuspend() { return take(suspendNoted); }
bool takeContinue() { return take(continueNoted); }
bool takeResize() { return take(resizeNoted); }
const std::atomic<unsigned>& notedCount() { return noted; }

void suspendSelf() {
    // The noting handler must give way to the default action for a moment, or raise() would only
    // set the flag again. SIGTSTP is also unblocked, since a blocked one would stay pending and
    // not stop the process here.
    struct sigaction ours {};
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGTSTP, &plain, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    ::sigprocmask(SIG_UNBLOCK, &tstp, &before);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    // Left set, it would make HostConsole::serviceSignals() repaint a second time after suspend().
    take(continueNoted);  // the caller sets the terminal up again anyway
}

void dieOfNotedStop() {
    // Works after uninstall() too, as the noted number remains. For SIGINT, which is 2, the
    // fallback status would be 130.
    const int signo = stopSignal.load();
    if (signo == 0) return;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signo, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);  // not reached: the default action ends the process
}

}  // namespace veldris::hostsignals
