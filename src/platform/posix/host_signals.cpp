#include "platform/posix/host_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <cerrno>

#include "platform/stop.h"

namespace veldris::hostsignals {

namespace {

std::atomic<int> stopStatus{0};
std::atomic<bool> suspendNoted{false};
std::atomic<bool> continueNoted{false};
std::atomic<bool> resizeNoted{false};
int wakePipe[2] = {-1, -1};
bool installed = false;

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};
struct sigaction previous[sizeof handledSignals / sizeof handledSignals[0]];

void wake() {
    const int saved = errno;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(wakePipe[1], &byte, 1);
    }
    errno = saved;
}

void noteStopStatus(int status) {
    int expected = 0;
    stopStatus.compare_exchange_strong(expected, status);
}

extern "C" void onSignal(int signo) {
    switch (signo) {
        case SIGINT: noteStopStatus(exitStatus::operatorBreak); break;
        case SIGTERM: noteStopStatus(exitStatus::terminated); break;
        case SIGHUP: noteStopStatus(exitStatus::hangup); break;
        case SIGTSTP: suspendNoted = true; break;
        case SIGCONT: continueNoted = true; break;
        case SIGWINCH: resizeNoted = true; break;
        default: break;
    }
    wake();
}

bool makePipe() {
    if (wakePipe[0] >= 0) return true;
    if (::pipe(wakePipe) != 0) return false;
    for (const int fd : wakePipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

}  // namespace

bool install() {
    if (installed) return true;
    if (!makePipe()) return false;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = handledSignals[i] == SIGPIPE ? SIG_IGN : onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(handledSignals[i], &action, &previous[i]) != 0) {
            for (std::size_t j = 0; j < i; ++j) ::sigaction(handledSignals[j], &previous[j], nullptr);
            return false;
        }
    }
    installed = true;
    return true;
}

void uninstall() {
    if (!installed) return;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        ::sigaction(handledSignals[i], &previous[i], nullptr);
    installed = false;
}

int wakeDescriptor() {
    makePipe();
    return wakePipe[0];
}

void drainWake() {
    char buffer[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

int pendingStop() { return stopStatus.load(); }
bool takeSuspend() { return suspendNoted.exchange(false); }
bool takeContinue() { return continueNoted.exchange(false); }
bool takeResize() { return resizeNoted.exchange(false); }

void suspendSelf() {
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
    continueNoted = false;  // the caller sets the terminal up again anyway
}

}  // namespace veldris::hostsignals
