/*
 * Lists a directory on the console: the pattern is split into directory and name part, the
 * matching entries are collected and written, then the free space. An unreadable directory raises
 * its error after the new line has gone out.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files.h"
#include "platform/posix/host_errors.h"
#include "text/dos_names.h"

namespace veldris {

std::string_view directorySeparator() { return "/"; }

void listDirectory(Console& console, FileTable& files, std::string_view pattern) {
    Text full(pattern);
    if (!full.empty() && (full.back() == ':' || full.back() == '/')) full += "*.*";
    console.newLine();

    const std::size_t slash = full.rfind('/');
    const Text dirName = slash == std::string::npos ? Text() : slash == 0 ? Text("/") : full.substr(0, slash);
    const std::string_view namePattern = std::string_view(full).substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string dir = files.hostPath(dirName);

    DIR* d = ::opendir(dir.c_str());
    if (!d) raiseHostError();
    std::vector<ListingEntry> entries;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view hostName = e->d_name;
        if (hostName.front() == '.') continue;
        Text name = cp437::fromUtf8(hostName);
        if (name.empty() || !matchesWildcard(name, namePattern)) continue;
        bool isDir = e->d_type == DT_DIR;
        bool isFile = e->d_type == DT_REG;
        if (!isDir && !isFile) {
            // A link or an unknown type: what it leads to decides.
            struct stat st {};
            // Flag 0 follows links, so a link to a directory is listed as one, and a link that
            // leads nowhere is left out.
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if (isDir || isFile) entries.push_back({std::move(name), isDir});
    }
    ::closedir(d);
    writeListingCells(console, std::move(entries));

    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) raiseHostError();
    // Each factor becomes a float before the multiplication, so the product cannot overflow an
    // integer; large sizes are rounded.
    const float freeBytes = static_cast<float>(fs.f_bavail) * static_cast<float>(fs.f_frsize);
    writeFreeSpace(console, freeBytes);
}

bool namesDirectory(const FileTable& files, std::string_view name) {
    struct stat st {};
    return ::stat(files.hostPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace veldris
