#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/posix/host_errors.h"
#include "platform/posix/write_all.h"
#include "text/dos_names.h"
#include "text/error.h"

namespace veldris {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t pendingLimit = 64 * 1024;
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
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

}  // namespace

InputFile::InputFile(int descriptor, const std::function<void()>* beforeWaiting)
    : descriptor_(descriptor), beforeWaiting_(beforeWaiting), buffer_(new char[bufferSize]) {}

bool InputFile::refill() {
    if (atEnd_) return false;
    if (beforeWaiting_ && *beforeWaiting_) {
        // A file is always ready; a pipe that stays empty for a frame's time
        // lets the screen catch up before the read waits on.
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, waitBeforeShowingMs) == 0) (*beforeWaiting_)();
    }
    ssize_t n;
    do {
        n = ::read(descriptor_, buffer_.get(), bufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) raiseHostError();
    position_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n == 0) atEnd_ = true;
    return n > 0;
}

FileTable::FileTable(std::string workDir) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(workDir.empty() ? "." : workDir, ec);
    if (ec) dir = workDir;
    std::string s = dir.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    workDir_ = s;
}

FileTable::~FileTable() { closeAll(); }

std::string FileTable::hostPath(std::string_view name) const {
    const std::string utf8 = cp437::toUtf8(name);
    if (utf8.empty()) return workDir_;
    if (utf8.front() == '/') return utf8;
    return workDir_.back() == '/' ? workDir_ + utf8 : workDir_ + "/" + utf8;
}

Text FileTable::currentDirectory() const { return cp437::fromUtf8(workDir_); }

FileTable::Slot& FileTable::slotToOpen(int number, std::string_view name) {
    // A NUL would cut the host name short, so it counts as a bad name.
    if (name.empty() || name.find_first_of(std::string_view("*?\0", 3)) != std::string_view::npos)
        raiseError(err::badFileName);
    if (number < 1 || number > maxFileNumber) raiseError(err::badFileNumber);
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode != Mode::Free) raiseError(err::fileAlreadyOpen);
    return slot;
}

void FileTable::openInput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    std::string path = hostPath(name);
    int fd = openNonBlocking(path, O_RDONLY);
    if (fd < 0 && errno == ENOENT) {
        // Not in exactly that case: a file copied from a DOS disk is often
        // lower case. Take the one name that matches without regard to case.
        const std::size_t slash = path.rfind('/');
        const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
        const std::string_view leaf = std::string_view(path).substr(slash + 1);
        if (leaf.empty() || !isDirectory(dir)) raiseError(err::pathNotFound);
        const std::vector<std::string> matches = namesIgnoringCase(dir, leaf);
        if (matches.size() != 1) raiseError(err::fileNotFound);
        path = (dir == "/" ? dir : dir + "/") + matches.front();
        fd = openNonBlocking(path, O_RDONLY);
        if (fd < 0 && errno == ENOENT) raiseError(err::fileNotFound);
    }
    if (fd < 0) raiseHostError();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int number = S_ISDIR(st.st_mode) ? err::pathFileAccessError : errorNumberForErrno(errno);
        ::close(fd);
        raiseError(number);
    }
    slot.input = std::make_unique<InputFile>(fd, &beforeWaiting_);
    slot.descriptor = fd;
    slot.mode = Mode::Input;
}

void FileTable::openOutput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const int fd = openNonBlocking(hostPath(name), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) raiseHostError();
    slot.descriptor = fd;
    slot.mode = Mode::Output;
}

FileTable::Slot& FileTable::outputSlot(int number) {
    if (number < 1 || number > maxFileNumber) raiseError(err::badFileNumber);
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode == Mode::Free) raiseError(err::badFileNumber);
    if (slot.mode != Mode::Output) raiseError(err::badFileMode);
    return slot;
}

// The pieces of one line go to the host together, in one write when the line
// ends: every complete line is handed over before the next one is begun, and
// a line piece still pending is handed over when the file closes, also at a
// stop. A very long line goes over in chunks, so memory stays bounded.
void FileTable::writeText(int number, std::string_view text) {
    Slot& slot = outputSlot(number);
    slot.pendingLine += text;
    if (slot.pendingLine.size() >= pendingLimit) flushPending(slot);
}

void FileTable::endLine(int number) {
    Slot& slot = outputSlot(number);
    slot.pendingLine += lineEnd;
    flushPending(slot);
}

void FileTable::flushPending(Slot& slot) {
    if (slot.pendingLine.empty()) return;
    const std::string bytes = std::exchange(slot.pendingLine, {});
    if (const int failure = writeAll(slot.descriptor, bytes)) raiseError(errorNumberForErrno(failure));
}

InputFile& FileTable::input(int number) {
    if (number < 1 || number > maxFileNumber) raiseError(err::badFileNumber);
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode == Mode::Free) raiseError(err::badFileNumber);
    if (slot.mode != Mode::Input) raiseError(err::badFileMode);
    return *slot.input;
}

void FileTable::closeFile(int number) {
    if (number < 1 || number > maxFileNumber) return;
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode == Mode::Free) return;
    const int fd = slot.descriptor;
    int flushError = 0;
    try {
        flushPending(slot);
    } catch (const Error& e) {
        flushError = e.number;
    }
    slot = Slot{};
    // The descriptor is gone even when close reports an error (EINTR
    // included), so the number is free again either way.
    if (::close(fd) != 0 && errno != EINTR) raiseHostError();
    if (flushError != 0) raiseError(flushError);
}

// The program's last act: a file whose close fails is still closed, and
// there is no step left to report to, so nothing is raised.
void FileTable::closeAll() {
    for (Slot& slot : slots_) {
        if (slot.mode == Mode::Free) continue;
        try {
            flushPending(slot);
        } catch (const Error&) {
            // nothing left to report to
        }
        ::close(slot.descriptor);
        slot = Slot{};
    }
}

}  // namespace veldris
