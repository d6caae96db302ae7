// Helpers shared by the tests: temporary directories with real files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/error.h"

namespace veldris::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The error number an action raises, or 0 when it raises none.
template <class Action>
int errorOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.number;
    }
    return 0;
}

// A file of the repository, such as "data/OB960204.DAT".
std::filesystem::path sourcePath(std::string_view relative);

// Contest data of the two header lines and `contacts` contacts of 80 km
// each: big enough that a run is still busy when a signal comes.
std::string contestData(int contacts);

}  // namespace veldris::testing
