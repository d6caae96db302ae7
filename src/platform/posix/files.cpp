#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/host_signals.h"
#include "platform/posix/write_all.h"
#include "text/dos_names.h"
#include "text/error.h"

namespace veldris {

namespace {

constexpr int waitBeforeShowingMs = 20;

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in `dir` that equal `leaf` without regard to case.
std::vector<std::string> namesIgnoringCase(const std::string& dir, std::string_view leaf) {
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    const Text wanted = cp437::fromUtf8(leaf);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        bool complete = true;
        const Text candidate = cp437::fromUtf8(name, &complete);
        if (complete && sameNameIgnoringCase(candidate, wanted)) found.emplace_back(name);
    }
    ::closedir(d);
    return found;
}

// Opens without waiting for the other end of a pipe; the descriptor is
// switched back to blocking reads and writes afterwards.
int openNonBlocking(const std::string& path, int flags) {
    int fd;
    do {
        hostsignals::stopIfNoted();
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

int openWaiting(const std::string& path, int flags) {
    int fd;
    do {
        hostsignals::stopIfNoted();  // a stop ends the wait for the other end
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of symbolic links ends in; a link that points nowhere
// gives the name it points to, where the file is then created.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) raiseHostError();
        link.resize(static_cast<std::size_t>(n));
        const std::string dir = directoryOf(path);
        path = link.front() == '/' || dir == "." ? link : dir + "/" + link;
    }
    raiseError(err::deviceIoError, Cause::LinkLoop);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The rename itself reaches the disk too: 0, or the errno of a sync that
// failed. A directory that cannot be opened for it, or a file system that
// has no sync of directories, is left as it is.
int syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int failure = ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP ? errno : 0;
    ::close(fd);
    return failure;
}

// A file that is to be created: a name that is not there tells of a
// missing directory on the way to it.
[[noreturn]] void raiseCreateError() {
    if (errno == ENOENT) raiseError(err::pathNotFound, Cause::DirectoryNotFound);
    raiseHostError();
}

FileStamp stampOf(const struct stat& st) {
    const auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {static_cast<long long>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Where a file is: its device and inode when it exists, otherwise the
// directory it would be created in and its name there.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string leaf;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return Identity{st.st_dev, st.st_ino, ""};
    if (errno != ENOENT) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    const std::string leaf = path.substr(slash + 1);
    if (leaf.empty() || ::stat(directoryOf(path).c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, leaf};
}

// The bytes of a file moved at once to make room in front of them.
constexpr std::size_t movedAtOnce = 256 * 1024;

// All of `bytes` read from the file at `offset`, which holds them.
void readAt(int fd, std::span<char> bytes, off_t offset) {
    while (!bytes.empty()) {
        hostsignals::stopIfNoted();
        const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseHostError();
        if (n == 0) raiseError(err::deviceIoError);  // the file is shorter than it was written
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += n;
    }
}

// All of `bytes` written to the file at `offset`.
void writeAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        hostsignals::stopIfNoted();
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseHostError();
        if (n == 0) raiseErrno(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
}

}  // namespace

bool InputFile::refill() {
    if (atEnd_) return false;
    if (!mayWait_) {
        struct stat st {};
        mayWait_ = ::fstat(descriptor_, &st) != 0 || !S_ISREG(st.st_mode);
    }
    if (*mayWait_ && beforeWaiting_ && *beforeWaiting_) {
        // A file is always ready; a pipe that stays empty for a frame's time
        // lets the screen catch up before the read waits on.
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, waitBeforeShowingMs) == 0) (*beforeWaiting_)();
    }
    ssize_t n;
    do {
        hostsignals::stopIfNoted();  // a stop ends a long read, or one that waits
        n = ::read(descriptor_, buffer_.get(), bufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) raiseHostError();
    position_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n == 0) atEnd_ = true;
    return n > 0;
}

FileTable::FileTable(std::string workDir) {
    const bool current = workDir.empty() || workDir == ".";
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(current ? "." : workDir, ec);
    if (ec) dir = current ? "." : workDir;
    std::string s = dir.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    workDir_ = s;
    // The current directory is reached by relative names: its absolute name
    // may be longer than a host call takes (a directory deeper than
    // PATH_MAX) and is for showing only.
    if (!current) callDir_ = s;
}

std::string FileTable::hostPath(std::string_view name) const {
    const std::string utf8 = cp437::toUtf8(name);
    if (utf8.empty()) return callDir_.empty() ? "." : callDir_;
    if (utf8.front() == '/' || callDir_.empty()) return utf8;
    return callDir_.back() == '/' ? callDir_ + utf8 : callDir_ + "/" + utf8;
}

Text FileTable::finalName(std::string_view name) const {
    try {
        return cp437::fromUtf8(followLinks(hostPath(name)));
    } catch (const Error&) {
        return Text(name);  // a loop of links replaces nothing
    }
}

Text FileTable::currentDirectory() const { return cp437::fromUtf8(workDir_); }

std::string FileTable::existingPath(std::string_view name) const {
    const std::string path = hostPath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    if (errno != ENOENT) raiseHostError();
    // Not in exactly that case: a file copied from a DOS disk is often
    // lower case. Take the one name that matches without regard to case.
    const std::size_t slash = path.rfind('/');
    const std::string dir = directoryOf(path);
    const std::string_view leaf = std::string_view(path).substr(slash + 1);
    if (leaf.empty() || !isDirectory(dir)) raiseError(err::pathNotFound, Cause::DirectoryNotFound);
    const std::vector<std::string> matches = namesIgnoringCase(dir, leaf);
    if (matches.size() != 1) raiseError(err::fileNotFound, Cause::NotFound);
    return (dir == "/" ? dir : dir + "/") + matches.front();
}

void FileTable::openInput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::string path = existingPath(name);
    int fd = openNonBlocking(path, O_RDONLY);
    if (fd < 0 && errno == ENOENT) raiseError(err::fileNotFound, Cause::NotFound);
    if (fd < 0) raiseHostError();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const Error failure = S_ISDIR(st.st_mode) ? Error{err::pathFileAccessError, Cause::IsDirectory}
                                                  : Error{errorNumberForErrno(errno), causeForErrno(errno)};
        ::close(fd);
        throw failure;
    }
    if (S_ISFIFO(st.st_mode)) {
        // A pipe is read as a reader does: open again, waiting for the
        // writer; a pipe without one would otherwise read as empty. The
        // screen is shown while it waits.
        ::close(fd);
        if (beforeWaiting_) beforeWaiting_();
        fd = openWaiting(path, O_RDONLY);
        if (fd < 0) raiseHostError();
    }
    slot.input = std::make_unique<InputFile>(fd, &beforeWaiting_);
    slot.descriptor = fd;
    if (S_ISREG(st.st_mode)) slot.stampAtOpen = stampOf(st);
    slot.mode = Mode::Input;
}

void FileTable::openOutput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const int fd = openNonBlocking(hostPath(name), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) raiseCreateError();
    slot.descriptor = fd;
    slot.mode = Mode::Output;
}

void FileTable::openReplacing(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::string path = hostPath(name);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) raiseHostError();
    if (exists && !S_ISREG(st.st_mode)) {
        openOutput(number, name);
        return;
    }
    const std::string replaces = followLinks(path);
    if (exists) {
        // A file the operator may not write is not replaced either.
        const int probe = openNonBlocking(replaces, O_WRONLY);
        if (probe < 0 && errno == EACCES) raiseError(err::pathFileAccessError, Cause::ReadOnly);
        if (probe < 0) raiseHostError();
        ::close(probe);
    }
    std::string newFile = directoryOf(replaces) + "/.veldris-XXXXXX";
    const int fd = ::mkstemp(newFile.data());
    if (fd < 0) raiseCreateError();
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The owner first: a change of owner clears the set-id bits.
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // an ordinary user keeps the file as their own
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0) {
        const int failure = errno;
        ::close(fd);
        ::unlink(newFile.c_str());
        raiseError(errorNumberForErrno(failure), Cause::ModeNotSet);
    }
    slot.descriptor = fd;
    slot.replaces = replaces;
    slot.newFile = newFile;
    slot.mode = Mode::Output;
}

void FileTable::openFresh(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::string path = hostPath(name);
    int fd;
    for (int attempt = 1;; ++attempt) {
        // A file or a link of that name goes; a directory stays and fails the create.
        const int removed = ::unlink(path.c_str()) == 0 ? 0 : errno;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) break;
        int failure = errno;
        if (failure == EEXIST && isDirectory(path)) raiseError(err::pathFileAccessError, Cause::IsDirectory);
        // An old file that may not be removed (another user's, in a directory
        // not writable or sticky): that is why, not that the name is taken.
        if (failure == EEXIST && removed != 0 && removed != ENOENT) failure = removed;
        // Another run in the same directory created its own between the two calls.
        else if (failure == EEXIST && attempt < 100) continue;
        errno = failure;
        raiseCreateError();
    }
    slot.descriptor = fd;
    slot.readBack = true;
    slot.mode = Mode::Output;
}

bool FileTable::sameFile(std::string_view a, std::string_view b) const {
    const auto identity = [&](std::string_view name) -> std::optional<Identity> {
        std::string path = hostPath(name);
        try {
            path = existingPath(name);
        } catch (const Error&) {
            // no such file: the name where it would be created
        }
        try {
            // A link to a file not there yet: the name the file gets.
            path = followLinks(path);
        } catch (const Error&) {
            return std::nullopt;
        }
        return identityOf(path);
    };
    const std::optional<Identity> first = identity(a);
    return first && first == identity(b);
}

namespace hostfiles {

void write(int descriptor, std::string_view bytes, long long keep) {
    if (const int failure = writeAll(descriptor, bytes)) {
        if (::ftruncate(descriptor, keep) == 0) ::lseek(descriptor, keep, SEEK_SET);
        hostsignals::stopIfNoted();  // the write gave way to a stop
        raiseErrno(failure);
    }
}

void rewind(int descriptor) {
    if (::lseek(descriptor, 0, SEEK_SET) != 0) raiseHostError();
}

void insertFront(int descriptor, long long size, std::string_view front) {
    const auto by = static_cast<off_t>(front.size());
    std::vector<char> buffer(static_cast<std::size_t>(std::min<long long>(size, movedAtOnce)));
    for (off_t end = size; end > 0;) {
        const off_t start = std::max<off_t>(0, end - static_cast<off_t>(buffer.size()));
        readAt(descriptor, {buffer.data(), static_cast<std::size_t>(end - start)}, start);
        writeAt(descriptor, {buffer.data(), static_cast<std::size_t>(end - start)}, start + by);
        end = start;
    }
    writeAt(descriptor, front, 0);
    if (::lseek(descriptor, size + by, SEEK_SET) < 0) raiseHostError();
}

void cut(int descriptor, long long size) {
    if (::ftruncate(descriptor, size) != 0 || ::lseek(descriptor, size, SEEK_SET) < 0) raiseHostError();
}

FileStamp stamp(int descriptor) {
    struct stat st {};
    if (::fstat(descriptor, &st) != 0) raiseHostError();
    return stampOf(st);
}

Error sync(int descriptor) {
    if (::fsync(descriptor) != 0) return {errorNumberForErrno(errno), causeForErrno(errno)};
    return {0};
}

Error close(int descriptor) {
    // The descriptor is gone even when close reports an error (EINTR included).
    if (::close(descriptor) != 0 && errno != EINTR) return {errorNumberForErrno(errno), causeForErrno(errno)};
    return {0};
}

Error putInPlace(const std::string& newFile, const std::string& replaces) {
    if (::rename(newFile.c_str(), replaces.c_str()) != 0) {
        const Error failure{errorNumberForErrno(errno), causeForErrno(errno)};
        ::unlink(newFile.c_str());
        return failure;
    }
    // The new log has its name; whether it keeps it after a power loss is
    // what the sync of the directory tells.
    if (const int failure = syncDirectory(directoryOf(replaces))) return {errorNumberForErrno(failure), Cause::NotOnDisk};
    return {0};
}

void stopIfNoted() { hostsignals::stopIfNoted(); }

void remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace hostfiles

}  // namespace veldris
