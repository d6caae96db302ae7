// The one loop that hands bytes to a descriptor.
#pragma once

#include <string_view>

namespace veldris {

// Writes all bytes to `fd`, going on after interruptions (EINTR), short
// writes and a full non-blocking output (EAGAIN, waited out in poll).
// Returns 0 when every byte went out, otherwise the errno of the failure;
// ENOSPC when the host took no byte at all.
int writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace veldris
