/*
 * Feeds the bytes to write() piece by piece until none are left, looking for a pending stop before
 * each attempt, so a stop noted midway changes how the rest is sent.
 */
#include "platform/posix/write_all.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/host_signals.h"

namespace veldris {

namespace {

// Whether `fd` takes bytes now; PIPE_BUF bytes then go into a pipe at once.
bool writableNow(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

}  // namespace

int writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        std::size_t chunk = bytes.size();
        if (hostsignals::pendingStop() != 0) {
            if (!writableNow(fd)) return EINTR;
            chunk = std::min<std::size_t>(chunk, PIPE_BUF);
        }
        const ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno == EINTR) {
            // Nothing went out, and the stop is looked at again before the next try.
            continue;
        } else if (errno == EAGAIN) {
            // The wait ends after 100 ms even without room, so a stop noted meanwhile is seen.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return errno;
        }
    }
    return 0;
}

}  // namespace veldris
