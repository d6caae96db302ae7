/*
 * Supplies the process-level services on POSIX: filling closed standard descriptors, ending by a
 * noted stop signal, and writing one line straight to standard output or error.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/host_signals.h"
#include "platform/posix/write_all.h"
#include "text/cp437.h"

namespace veldris::process {

bool openStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // EBADF marks a closed descriptor; one that is open is left as it is.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) return false;
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return true;
}

void endAsTheStopDemands() { hostsignals::dieOfNotedStop(); }

bool writeLine(Stream stream, std::string_view line) noexcept {
    try {
        // The conversion allocates and may throw, which becomes false here.
        const std::string bytes = cp437::toUtf8(line) + "\n";
        return writeAll(stream == Stream::Output ? 1 : 2, bytes) == 0;
    } catch (...) {
        return false;  // no memory for the line
    }
}

}  // namespace veldris::process
