// Preloaded (LD_PRELOAD) into the real program by the tests: it slows or
// fails a few file calls, as the environment asks, where the moment of a
// call or a failure of the host cannot be brought about otherwise.
//
//   VELDRIS_SHIM_SLOW_FSYNC=MARK      an fsync of a regular file first creates
//                                     MARK, then takes a second
//   VELDRIS_SHIM_DIR_FSYNC_ERRNO=N    an fsync of a directory fails with N
//   VELDRIS_SHIM_FCHMOD_ERRNO=N       an fchmod fails with N
//   VELDRIS_SHIM_REWRITE=DATA:NEW[:truncate]
//                                     after the first read from the file DATA,
//                                     DATA is overwritten with the bytes of
//                                     NEW, in place or emptied first
//   VELDRIS_SHIM_OPEN_ERRNO=LEAF:N    an open for writing of a name whose last
//                                     part is LEAF fails with N
//   VELDRIS_SHIM_UNLINK_ERRNO=LEAF:N  an unlink of a name whose last part is
//                                     LEAF fails with N
//   VELDRIS_SHIM_SLOW_WRITE=PREFIX    a write to a file whose name's last part
//                                     begins with PREFIX first takes 20 ms
//
// Its own file work goes through syscall(), so that it never calls itself.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int envNumber(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

int rawOpen(const char* path, int flags, mode_t mode = 0) {
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC, mode));
}

std::string rawReadAll(const char* path) {
    std::string bytes;
    const int fd = rawOpen(path, O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (long n; (n = ::syscall(SYS_read, fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    ::syscall(SYS_close, fd);
    return bytes;
}

bool isType(int fd, mode_t type) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

bool rewriteDone = false;

void rewriteAfterRead(int fd) {
    const char* setting = std::getenv("VELDRIS_SHIM_REWRITE");
    if (!setting || rewriteDone) return;
    const std::string s = setting;
    const std::size_t colon = s.find(':');
    const std::size_t second = s.find(':', colon + 1);
    const std::string data = s.substr(0, colon);
    const std::string replacement = s.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    const bool truncate = second != std::string::npos && s.substr(second + 1) == "truncate";
    struct stat read {};
    struct stat wanted {};
    if (::fstat(fd, &read) != 0 || ::stat(data.c_str(), &wanted) != 0) return;
    if (read.st_dev != wanted.st_dev || read.st_ino != wanted.st_ino) return;
    rewriteDone = true;
    const std::string bytes = rawReadAll(replacement.c_str());
    const int out = rawOpen(data.c_str(), O_WRONLY | (truncate ? O_TRUNC : 0));
    if (out < 0) return;
    ::syscall(SYS_write, out, bytes.data(), bytes.size());
    ::syscall(SYS_close, out);
}

// Whether the setting `variable` (LEAF:N) names the last part of `path`;
// then errno is N.
bool failsByLeaf(const char* variable, const char* path) {
    const char* setting = std::getenv(variable);
    if (!setting) return false;
    const std::string s = setting;
    const std::size_t colon = s.find(':');
    const std::string leaf = s.substr(0, colon);
    const std::string p = path;
    const std::size_t slash = p.rfind('/');
    if (p.substr(slash == std::string::npos ? 0 : slash + 1) != leaf) return false;
    errno = std::atoi(s.c_str() + colon + 1);
    return true;
}

// The last part of the name of the file open as `fd`.
std::string leafOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const long n = ::syscall(SYS_readlinkat, AT_FDCWD, link.c_str(), target, sizeof target);
    if (n <= 0) return {};
    const std::string path(target, static_cast<std::size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

bool openFails(const char* path, int flags) {
    return (flags & O_ACCMODE) != O_RDONLY && failsByLeaf("VELDRIS_SHIM_OPEN_ERRNO", path);
}

mode_t modeArgument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int fsync(int fd) {
    if (const int failure = envNumber("VELDRIS_SHIM_DIR_FSYNC_ERRNO"); failure && isType(fd, S_IFDIR)) {
        errno = failure;
        return -1;
    }
    if (const char* mark = std::getenv("VELDRIS_SHIM_SLOW_FSYNC"); mark && isType(fd, S_IFREG)) {
        const int m = rawOpen(mark, O_WRONLY | O_CREAT, 0644);
        if (m >= 0) ::syscall(SYS_close, m);
        // A signal meanwhile does not cut the wait short, as it does not cut
        // a sync short.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return real<int (*)(int)>("fsync")(fd);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (const char* prefix = std::getenv("VELDRIS_SHIM_SLOW_WRITE"); prefix && leafOf(fd).starts_with(prefix)) {
        const int saved = errno;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        errno = saved;
    }
    return next(fd, buffer, count);
}

int fchmod(int fd, mode_t mode) {
    if (const int failure = envNumber("VELDRIS_SHIM_FCHMOD_ERRNO")) {
        errno = failure;
        return -1;
    }
    return real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
    static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t n = next(fd, buffer, count);
    if (n > 0) {
        const int saved = errno;
        rewriteAfterRead(fd);
        errno = saved;
    }
    return n;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (openFails(path, flags)) return -1;
    return real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (openFails(path, flags)) return -1;
    return real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int unlink(const char* path) {
    if (failsByLeaf("VELDRIS_SHIM_UNLINK_ERRNO", path)) return -1;
    return real<int (*)(const char*)>("unlink")(path);
}

}  // extern "C"
