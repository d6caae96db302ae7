#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/host_errors.h"
#include "platform/win32/wide_text.h"
#include "text/error.h"

namespace veldris {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t pendingLimit = 64 * 1024;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int temporaryNameAttempts = 100;

// Kernel handles are 32-bit values, sign-extended on 64-bit Windows (so that
// 32-bit and 64-bit processes can share them): a slot's int holds one exactly.
int slotHandle(HANDLE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }
HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor)); }

// A file as the file system knows it, whatever name it is reached by.
struct FileId {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

std::optional<FileId> idOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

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

std::wstring directoryOf(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring(L".") : path.substr(0, at + 1);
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

// Gives the file `temporary`, open as `h`, the name `target` (replacing
// the file of that name) once its data are on the disk. False with the last
// error set.
bool renameOver(HANDLE h, const std::wstring& temporary, const std::wstring& target) {
    return FlushFileBuffers(h) &&
           MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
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

}  // namespace

// An output file is written to a fresh file beside its target, which takes
// the target's place only when the output is closed complete: a stopped or
// failed run leaves the previous file as it was, and no existing file or
// link is ever written through. A closed output stays open here, so that
// opening that name for input reads back exactly what was written, even if
// the name has been given to another file meanwhile.
struct FileTable::HostState {
    struct Output {
        std::wstring temporary;  // empty: a device, written directly
        std::wstring target;     // the name the file takes when complete
        std::wstring path;       // the name as the program gave it
    };
    struct Written {
        int number;
        std::wstring path;
        HANDLE handle;
        std::optional<FileId> id;
    };

    std::wstring workDir;
    std::array<Output, maxFileNumber + 1> outputs;
    std::vector<Written> written;
    std::vector<FileId> read;  // every disk file opened for input
    unsigned serial = 0;

    std::wstring resolve(std::string_view name) const;
    // Whether writing over `id` as file `number` would destroy data of this
    // run: a file read, or one written under another number.
    bool holdsData(const FileId& id, int number) const;
    std::vector<Written>::iterator closeWritten(std::vector<Written>::iterator at) {
        CloseHandle(at->handle);
        return written.erase(at);
    }
};

std::wstring FileTable::HostState::resolve(std::string_view name) const {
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

bool FileTable::HostState::holdsData(const FileId& id, int number) const {
    if (std::find(read.begin(), read.end(), id) != read.end()) return true;
    return std::any_of(written.begin(), written.end(),
                       [&](const Written& w) { return w.number != number && w.id == id; });
}

InputFile::InputFile(int descriptor, const std::function<void()>* beforeWaiting)
    : descriptor_(descriptor), beforeWaiting_(beforeWaiting), buffer_(new char[bufferSize]) {}

bool InputFile::refill() {
    if (atEnd_) return false;
    if (beforeWaiting_ && *beforeWaiting_ && GetFileType(handleOf(descriptor_)) == FILE_TYPE_PIPE) {
        // A file is always ready; a pipe that holds nothing yet lets the
        // screen catch up before the read waits.
        DWORD available = 0;
        if (PeekNamedPipe(handleOf(descriptor_), nullptr, 0, nullptr, &available, nullptr) && available == 0)
            (*beforeWaiting_)();
    }
    DWORD n = 0;
    if (!ReadFile(handleOf(descriptor_), buffer_.get(), static_cast<DWORD>(bufferSize), &n, nullptr)) {
        const DWORD failure = GetLastError();
        if (failure != ERROR_HANDLE_EOF && failure != ERROR_BROKEN_PIPE) raiseError(errorNumberForWin32(failure));
        n = 0;
    }
    position_ = 0;
    end_ = n;
    if (n == 0) atEnd_ = true;
    return n > 0;
}

FileTable::FileTable(std::string workDir) : host_(std::make_unique<HostState>()) {
    std::wstring dir = fullPath(wide::fromUtf8(workDir.empty() ? "." : workDir));
    const std::size_t keep = dir.size() >= 2 && dir[1] == L':' ? 3 : 1;
    while (dir.size() > keep && isSeparator(dir.back())) dir.pop_back();
    if (dir.size() >= 2 && dir[1] == L':' && dir[0] >= L'a' && dir[0] <= L'z') dir[0] = static_cast<wchar_t>(dir[0] - L'a' + L'A');
    host_->workDir = dir;
    workDir_ = wide::toUtf8(dir);
}

FileTable::~FileTable() { closeAll(); }

std::string FileTable::hostPath(std::string_view name) const { return wide::toUtf8(host_->resolve(name)); }

Text FileTable::currentDirectory() const { return wide::toCp437(host_->workDir); }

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
    const std::wstring path = host_->resolve(name);
    HANDLE h = INVALID_HANDLE_VALUE;
    auto& written = host_->written;
    const auto own = std::find_if(written.begin(), written.end(),
                                  [&](const HostState::Written& w) { return samePath(w.path, path); });
    if (own != written.end()) {
        h = own->handle;
        written.erase(own);
        if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
            const DWORD failure = GetLastError();
            CloseHandle(h);
            raiseError(errorNumberForWin32(failure));
        }
    } else {
        h = CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE) raiseHostError();
    }
    if (GetFileType(h) == FILE_TYPE_DISK)
        if (const auto id = idOf(h)) host_->read.push_back(*id);
    slot.input = std::make_unique<InputFile>(slotHandle(h), &beforeWaiting_);
    slot.descriptor = slotHandle(h);
    slot.mode = Mode::Input;
}

void FileTable::openOutput(int number, std::string_view name) {
    Slot& slot = slotToOpen(number, name);
    HostState& host = *host_;
    const std::wstring path = host.resolve(name);
    std::wstring target = path;

    // This number's earlier output of that name is let go: it is replaced.
    for (auto w = host.written.begin(); w != host.written.end();) {
        w = w->number == number && samePath(w->path, path) ? host.closeWritten(w) : w + 1;
    }
    // The file this output will replace, if there is one: none whose data
    // this run holds, and one that may be written (not read-only, not locked).
    const HANDLE existing =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) raiseHostError();
    } else {
        const bool device = GetFileType(existing) != FILE_TYPE_DISK;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = !device && GetFileInformationByHandle(existing, &info);
        const std::wstring final = device ? std::wstring() : finalPathOf(existing);
        CloseHandle(existing);
        const FileId id{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
        if (known && ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) || host.holdsData(id, number)))
            raiseError(err::pathFileAccessError);
        const HANDLE writable = CreateFileW(path.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (writable == INVALID_HANDLE_VALUE) raiseHostError();
        if (device) {
            // A device (NUL, a printer port): written directly.
            host.outputs[static_cast<std::size_t>(number)] = {};
            slot.descriptor = slotHandle(writable);
            slot.mode = Mode::Output;
            return;
        }
        CloseHandle(writable);
        if (!final.empty()) target = final;  // a link: the file it names is replaced
    }

    const std::wstring dir = directoryOf(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temporary;
    for (int attempt = 1; h == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = dir + L"~veldris-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++host.serial) + L".tmp";
        // Others may read it and give it its name, but not change it.
        h = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == temporaryNameAttempts))
            raiseHostError();
    }
    host.outputs[static_cast<std::size_t>(number)] = {temporary, target, path};
    slot.descriptor = slotHandle(h);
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
// ends; a very long line goes over in chunks, so memory stays bounded.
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
    if (const DWORD failure = writeAll(handleOf(slot.descriptor), bytes)) raiseError(errorNumberForWin32(failure));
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
    const HANDLE h = handleOf(slot.descriptor);
    int failure = 0;
    try {
        flushPending(slot);
    } catch (const Error& e) {
        failure = e.number;
    }
    const HostState::Output output = std::exchange(host_->outputs[static_cast<std::size_t>(number)], {});
    slot = Slot{};
    // Taken before the rename: Wine no longer tells the volume afterwards.
    const std::optional<FileId> id = output.temporary.empty() ? std::nullopt : idOf(h);
    if (output.temporary.empty()) {
        if (!CloseHandle(h) && failure == 0) raiseHostError();
    } else if (failure == 0 && !renameOver(h, output.temporary, output.target)) {
        failure = errorNumberForWin32(GetLastError());
    }
    if (failure != 0) {
        if (!output.temporary.empty()) {
            CloseHandle(h);
            DeleteFileW(output.temporary.c_str());
        }
        raiseError(failure);
    }
    if (!output.temporary.empty()) host_->written.push_back({number, output.path, h, id});
}

// The program's last act: an output not closed complete is removed (its
// target keeps what it held), and nothing is raised, since there is no step
// left to report to.
void FileTable::closeAll() {
    for (std::size_t number = 0; number < slots_.size(); ++number) {
        Slot& slot = slots_[number];
        if (slot.mode == Mode::Free) continue;
        const HANDLE h = handleOf(slot.descriptor);
        const HostState::Output output = std::exchange(host_->outputs[number], {});
        if (output.temporary.empty()) {
            try {
                flushPending(slot);
            } catch (const Error&) {
                // nothing left to report to
            }
        }
        CloseHandle(h);
        if (!output.temporary.empty()) DeleteFileW(output.temporary.c_str());
        slot = Slot{};
    }
    while (!host_->written.empty()) host_->closeWritten(host_->written.begin());
}

}  // namespace veldris
