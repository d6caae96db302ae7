// The one loop that hands bytes to a descriptor.
#pragma once

#include <string_view>

namespace veldris {

// Writes all bytes to `fd`, going on after interruptions (EINTR), short
// writes and a full non-blocking output (EAGAIN, waited out in poll).
// Returns 0 when every byte went out, otherwise the errno of the failure;
// ENOSPC when the host took no byte at all. Once a stop signal is noted,
// only what `fd` takes without waiting goes out, and EINTR is returned
// when it takes no more: a reader that stalls cannot hold up the stop,
// while the last screen and the files still get what fits.
int writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace veldris
