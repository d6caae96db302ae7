/*
 * Feeds bytes from the descriptor to the decoder and hands out the keys it completes. Both nextKey
 * and pollKey look for a decoded key before they check for the end of input, so keys that came
 * before the end are delivered before the stop is thrown.
 */
#include "platform/posix/fd_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

#include "platform/posix/host_signals.h"
#include "platform/stop.h"

namespace veldris {

FdKeys::FdKeys(int fd, KeyDecoder::Source source, int wakeFd, std::function<void()> service)
    : fd_(fd), wakeFd_(wakeFd), service_(std::move(service)), source_(source), decoder_(source) {}

KeyDecoder::Millis FdKeys::now() {
    using namespace std::chrono;
    // The steady clock doesn't jump when the system time is set, so the decoder's deadlines hold.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<Text> FdKeys::takeKey() {
    decoder_.tick(now());
    auto key = decoder_.take();
    if (!key) return std::nullopt;
    if (key->operatorBreak) throw ProgramStop{exitStatus::operatorBreak};
    return std::move(key->key);
}

void FdKeys::receive(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, timeoutMs);
    if (ready < 0) {
        // An interrupted poll is no failure: nextKey comes round again, and pollKey reports no
        // key.
        if (errno == EINTR) return;
        throw ProgramStop{exitStatus::hangup};
    }
    if (count == 2 && (fds[1].revents & POLLIN)) {
        hostsignals::drainWake();
        if (service_) service_();
    }
    // A hangup or error also goes on to the read, whose result tells whether bytes remain or the
    // input has ended.
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;
    unsigned char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        const auto t = now();
        for (ssize_t i = 0; i < n; ++i) decoder_.feed(buffer[i], t);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The end of piped input, or a terminal that is gone.
        decoder_.finish();
        ended_ = true;
        endStatus_ = source_ == KeyDecoder::Source::Terminal ? exitStatus::hangup : exitStatus::operatorBreak;
    }
}

Text FdKeys::nextKey() {
    for (;;) {
        if (auto key = takeKey()) return *key;
        if (ended_) throw ProgramStop{endStatus_};
        int timeout = -1;
        if (const auto deadline = decoder_.deadline())
            timeout = static_cast<int>(std::max<KeyDecoder::Millis>(0, *deadline - now()));
        receive(timeout);
    }
}

std::optional<Text> FdKeys::pollKey() {
    if (auto key = takeKey()) return key;
    if (ended_) throw ProgramStop{endStatus_};
    receive(0);
    if (auto key = takeKey()) return key;
    if (ended_) throw ProgramStop{endStatus_};
    return std::nullopt;
}

}  // namespace veldris
