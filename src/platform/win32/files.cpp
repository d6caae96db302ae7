#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/host_files.h"
#include "platform/stop.h"
#include "platform/win32/host_ctrl.h"
#include "platform/win32/host_errors.h"
#include "platform/win32/wide_text.h"
#include "text/error.h"

namespace veldris {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int createAttempts = 100;
// What a file that replaces another takes over of it.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Kernel handles are 32-bit values, sign-extended on 64-bit Windows (so that
// 32-bit and 64-bit processes can share them): a slot's int holds one exactly.
int slotHandle(HANDLE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }
HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor)); }

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool samePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The absolute, normalised form of a path ("." and ".." resolved, "/" as "\").
std::wstring fullPath(const std::wstring& path) {
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring out(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, out.data(), nullptr);
    out.resize(size);
    return out;
}

// "C:" of "C:\LOGS", "\\server\share" of "\\server\share\LOGS".
std::wstring rootOf(const std::wstring& dir) {
    if (dir.size() >= 2 && dir[1] == L':') return dir.substr(0, 2);
    if (dir.size() >= 2 && isSeparator(dir[0]) && isSeparator(dir[1])) {
        std::size_t at = dir.find_first_of(L"\\/", 2);
        if (at != std::wstring::npos) at = dir.find_first_of(L"\\/", at + 1);
        return dir.substr(0, at);
    }
    return {};
}

std::wstring joined(const std::wstring& dir, const std::wstring& name) {
    if (!dir.empty() && isSeparator(dir.back())) return dir + name;
    return dir + L"\\" + name;
}

// The directory of a path, with its separator: "C:\LOGS\" of "C:\LOGS\A.LOG".
std::wstring directoryOf(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, at + 1);
}

// The host path of a CP437 name, relative names in `workDir`.
std::wstring resolve(const std::wstring& workDir, std::string_view name) {
    const std::wstring n = wide::fromCp437(name);
    if (n.empty()) return workDir;
    const bool unc = n.size() >= 2 && isSeparator(n[0]) && isSeparator(n[1]);
    const bool drive = n.size() >= 2 && n[1] == L':';
    std::wstring path;
    if (unc || (drive && n.size() >= 3 && isSeparator(n[2]))) {
        path = n;
    } else if (drive) {
        // "C:NAME": relative to that drive's directory, ours when it is our drive.
        const std::wstring root = rootOf(workDir);
        path = root.size() == 2 && samePath(root, n.substr(0, 2)) ? joined(workDir, n.substr(2)) : n;
    } else if (isSeparator(n[0])) {
        path = rootOf(workDir) + n;
    } else {
        path = joined(workDir, n);
    }
    return fullPath(path);
}

// The name of the file a handle has open, links followed; empty when the
// host does not tell it.
std::wstring finalPathOf(HANDLE h) {
    std::wstring out(MAX_PATH, L'\0');
    DWORD size = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    if (size >= out.size()) {
        out.resize(size);
        size = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    }
    if (size == 0 || size >= out.size()) return {};
    out.resize(size);
    return out;
}

// A file as the file system knows it, whatever name it is reached by.
struct FileId {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOf(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!known) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Writes all bytes; 0, or the system error code of the failure.
DWORD writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(written);
    }
    return 0;
}

// The bytes of a file moved at once to make room in front of them.
constexpr std::size_t movedAtOnce = 256 * 1024;

OVERLAPPED at(long long offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return where;
}

// All of `bytes` read from the file at `offset`, which holds them.
void readAt(HANDLE h, std::span<char> bytes, long long offset) {
    while (!bytes.empty()) {
        hostfiles::stopIfNoted();
        DWORD read = 0;
        OVERLAPPED where = at(offset);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!ReadFile(h, bytes.data(), chunk, &read, &where)) raiseHostError();
        if (read == 0) raiseError(err::deviceIoError);  // the file is shorter than it was written
        bytes = bytes.subspan(read);
        offset += read;
    }
}

// All of `bytes` written to the file at `offset`.
void writeAt(HANDLE h, std::string_view bytes, long long offset) {
    while (!bytes.empty()) {
        hostfiles::stopIfNoted();
        DWORD written = 0;
        OVERLAPPED where = at(offset);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!WriteFile(h, bytes.data(), chunk, &written, &where)) raiseHostError();
        if (written == 0) raiseWin32Error(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
        offset += written;
    }
}

void moveTo(HANDLE h, long long offset) {
    LARGE_INTEGER where{};
    where.QuadPart = offset;
    if (!SetFilePointerEx(h, where, nullptr, FILE_BEGIN)) raiseHostError();
}

long long sizeOf(HANDLE h) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) raiseHostError();
    return size.QuadPart;
}

FileStamp stampOf(HANDLE h) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) raiseHostError();
    return {sizeOf(h), basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
}

// A failed open of `path`: Windows refuses a directory, and a read-only
// file opened for writing, as it refuses any access; the operator is told
// which it is.
[[noreturn]] void raiseOpenError(const std::wstring& path) {
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            raiseError(err::pathFileAccessError, Cause::IsDirectory);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            raiseError(err::pathFileAccessError, Cause::ReadOnly);
    }
    raiseWin32Error(code);
}

Error failureOf(DWORD code) { return {errorNumberForWin32(code), causeForWin32(code)}; }

}  // namespace

bool InputFile::refill() {
    if (atEnd_) return false;
    if (!mayWait_) mayWait_ = GetFileType(handleOf(descriptor_)) == FILE_TYPE_PIPE;
    if (*mayWait_ && beforeWaiting_ && *beforeWaiting_) {
        // A file is always ready; a pipe that holds nothing yet lets the
        // screen catch up before the read waits.
        DWORD available = 0;
        if (PeekNamedPipe(handleOf(descriptor_), nullptr, 0, nullptr, &available, nullptr) && available == 0)
            (*beforeWaiting_)();
    }
    DWORD n = 0;
    if (!ReadFile(handleOf(descriptor_), buffer_.get(), static_cast<DWORD>(bufferSize), &n, nullptr)) {
        const DWORD failure = GetLastError();
        if (failure != ERROR_HANDLE_EOF && failure != ERROR_BROKEN_PIPE) raiseWin32Error(failure);
        n = 0;
    }
    position_ = 0;
    end_ = n;
    if (n == 0) atEnd_ = true;
    return n > 0;
}

FileTable::FileTable(std::string workDir) {
    std::wstring dir = fullPath(wide::fromUtf8(workDir.empty() ? "." : workDir));
    const std::size_t keep = dir.size() >= 2 && dir[1] == L':' ? 3 : 1;
    while (dir.size() > keep && isSeparator(dir.back())) dir.pop_back();
    if (dir.size() >= 2 && dir[1] == L':' && dir[0] >= L'a' && dir[0] <= L'z')
        dir[0] = static_cast<wchar_t>(dir[0] - L'a' + L'A');
    workDir_ = wide::toUtf8(dir);
}

std::string FileTable::hostPath(std::string_view name) const {
    return wide::toUtf8(resolve(wide::fromUtf8(workDir_), name));
}

Text FileTable::currentDirectory() const { return wide::toCp437(wide::fromUtf8(workDir_)); }

// Windows matches names without regard to case itself.
std::string FileTable::existingPath(std::string_view name) const { return hostPath(name); }

void FileTable::openInput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::wstring path = wide::fromUtf8(existingPath(name));
    const HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) raiseOpenError(path);
    if (GetFileType(h) == FILE_TYPE_DISK) {
        try {
            slot.stampAtOpen = stampOf(h);
        } catch (const Error&) {
            CloseHandle(h);
            throw;
        }
    }
    slot.input = std::make_unique<InputFile>(slotHandle(h), &beforeWaiting_);
    slot.descriptor = slotHandle(h);
    slot.mode = Mode::Input;
}

void FileTable::openOutput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::wstring path = wide::fromUtf8(hostPath(name));
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) raiseOpenError(path);
    slot.descriptor = slotHandle(h);
    slot.mode = Mode::Output;
}

void FileTable::openReplacing(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::wstring path = wide::fromUtf8(hostPath(name));
    std::wstring replaces = path;
    DWORD attributes = 0;
    const HANDLE existing = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) raiseOpenError(path);  // a directory among them
    } else {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            // A device (NUL, a printer port): written directly.
            CloseHandle(existing);
            openOutput(number, name);
            return;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        GetFileInformationByHandle(existing, &info);
        const std::wstring final = finalPathOf(existing);
        CloseHandle(existing);
        if (!final.empty()) replaces = final;  // a link: the file it names is replaced
        attributes = info.dwFileAttributes;
        // A file the operator may not write is not replaced either.
        if (attributes & FILE_ATTRIBUTE_READONLY) raiseError(err::pathFileAccessError, Cause::ReadOnly);
        const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) raiseOpenError(path);
        CloseHandle(probe);
    }
    const std::wstring dir = directoryOf(replaces);
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring newFile;
    for (int attempt = 1; h == INVALID_HANDLE_VALUE; ++attempt) {
        newFile = dir + L"~veldris-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
        // Read as well: what it holds may move before it is put in place.
        h = CreateFileW(newFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | (attributes & keptAttributes), nullptr);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == createAttempts))
            raiseHostError();
    }
    slot.descriptor = slotHandle(h);
    slot.replaces = wide::toUtf8(replaces);
    slot.newFile = wide::toUtf8(newFile);
    slot.mode = Mode::Output;
}

void FileTable::openFresh(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    const std::wstring path = wide::fromUtf8(hostPath(name));
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 1; h == INVALID_HANDLE_VALUE; ++attempt) {
        // A file or a link of that name goes; a directory, or a file that may
        // not be deleted, stays and fails the create.
        if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) raiseOpenError(path);
        // CREATE_NEW never opens what is there, so never goes through a link.
        // Other runs may read the file and take its name, but not change it.
        h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Another run in the same directory created its own between the two calls.
        if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == createAttempts))
            raiseHostError();
    }
    slot.descriptor = slotHandle(h);
    slot.readBack = true;
    slot.mode = Mode::Output;
}

// The same existing file (volume and file index, so also through a hard
// link, a link or a name in other case), or, when neither exists, the same
// full name without regard to case.
bool FileTable::sameFile(std::string_view a, std::string_view b) const {
    const std::wstring first = wide::fromUtf8(hostPath(a));
    const std::wstring second = wide::fromUtf8(hostPath(b));
    const std::optional<FileId> firstId = idOf(first);
    const std::optional<FileId> secondId = idOf(second);
    if (firstId || secondId) return firstId == secondId;
    return samePath(first, second);
}

Text FileTable::finalName(std::string_view name) const {
    const std::wstring path = wide::fromUtf8(hostPath(name));
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Text(name);
    const std::wstring final = finalPathOf(h);
    CloseHandle(h);
    return final.empty() ? Text(name) : wide::toCp437(final);
}

namespace hostfiles {

void write(int descriptor, std::string_view bytes, long long keep) {
    const HANDLE h = handleOf(descriptor);
    if (const DWORD failure = writeAll(h, bytes)) {
        LARGE_INTEGER before{};
        before.QuadPart = keep;
        if (SetFilePointerEx(h, before, nullptr, FILE_BEGIN)) SetEndOfFile(h);
        raiseWin32Error(failure);
    }
}

void insertFront(int descriptor, long long size, std::string_view front) {
    const HANDLE h = handleOf(descriptor);
    const auto by = static_cast<long long>(front.size());
    std::vector<char> buffer(static_cast<std::size_t>(std::min<long long>(size, movedAtOnce)));
    for (long long end = size; end > 0;) {
        const long long start = std::max<long long>(0, end - static_cast<long long>(buffer.size()));
        readAt(h, {buffer.data(), static_cast<std::size_t>(end - start)}, start);
        writeAt(h, {buffer.data(), static_cast<std::size_t>(end - start)}, start + by);
        end = start;
    }
    writeAt(h, front, 0);
    moveTo(h, size + by);
}

void cut(int descriptor, long long size) {
    const HANDLE h = handleOf(descriptor);
    moveTo(h, size);
    if (!SetEndOfFile(h)) raiseHostError();
}

void rewind(int descriptor) {
    if (SetFilePointer(handleOf(descriptor), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) raiseHostError();
}

FileStamp stamp(int descriptor) { return stampOf(handleOf(descriptor)); }

Error sync(int descriptor) { return FlushFileBuffers(handleOf(descriptor)) ? Error{0} : failureOf(GetLastError()); }

Error close(int descriptor) { return CloseHandle(handleOf(descriptor)) ? Error{0} : failureOf(GetLastError()); }

Error putInPlace(const std::string& newFile, const std::string& replaces) {
    const std::wstring from = wide::fromUtf8(newFile);
    if (!MoveFileExW(from.c_str(), wide::fromUtf8(replaces).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const Error failure = failureOf(GetLastError());
        DeleteFileW(from.c_str());
        return failure;
    }
    return {0};
}

void stopIfNoted() {
    if (const int status = hostctrl::pendingStop()) throw ProgramStop{status};
}

void remove(const std::string& path) { DeleteFileW(wide::fromUtf8(path).c_str()); }

}  // namespace hostfiles

}  // namespace veldris
