#include "platform/directory_listing.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files.h"
#include "platform/win32/host_errors.h"
#include "platform/win32/wide_text.h"
#include "text/dos_names.h"
#include "text/error.h"

namespace veldris {

namespace {

constexpr DWORD notListed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::wstring withSeparator(std::wstring dir) {
    if (dir.empty() || (dir.back() != L'\\' && dir.back() != L'/')) dir += L'\\';
    return dir;
}

}  // namespace

std::string_view directorySeparator() { return "\\"; }

// The entries come from FindFirstFileW over the whole directory and are
// matched by the program's own wildcard rule and sorted, as on every host
// (Windows' own matching would also take names whose short 8.3 form matches).
void listDirectory(Console& console, FileTable& files, std::string_view pattern) {
    Text full(pattern);
    if (!full.empty() && (full.back() == ':' || isSeparator(full.back()))) full += "*.*";
    console.newLine();

    const std::size_t cut = full.find_last_of("\\/:");
    const Text dirName = cut == std::string::npos ? Text() : full.substr(0, cut + 1);
    const std::string_view namePattern = std::string_view(full).substr(cut == std::string::npos ? 0 : cut + 1);
    const std::wstring dir = withSeparator(wide::fromUtf8(files.hostPath(dirName)));

    // A file in the directory's place is a path that does not exist.
    std::wstring bare = dir;
    if (bare.size() > 3) bare.pop_back();
    const DWORD attributes = GetFileAttributesW(bare.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        raiseError(err::pathNotFound);
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW((dir + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) raiseHostError();
    std::vector<ListingEntry> entries;
    do {
        const std::wstring_view hostName = found.cFileName;
        if (hostName == L"." || hostName == L".." || (found.dwFileAttributes & notListed)) continue;
        Text name = wide::toCp437(hostName);
        if (name.empty() || !matchesWildcard(name, namePattern)) continue;
        entries.push_back({std::move(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    writeListingCells(console, std::move(entries));

    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(dir.c_str(), &available, nullptr, nullptr)) raiseHostError();
    writeFreeSpace(console, static_cast<float>(available.QuadPart));
}

bool namesDirectory(const FileTable& files, std::string_view name) {
    // "C:" alone is that drive's current directory, which the listing reads
    // as it is; "C:\" would be the drive's root.
    if (name.size() == 2 && name[1] == ':') return false;
    const DWORD attributes = GetFileAttributesW(wide::fromUtf8(files.hostPath(name)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace veldris
