// The moment a test that plays the writer of a named pipe may come (Linux):
// once the reader sleeps in its open, waiting for a writer. Sooner, the
// writer may meet a reader that only looks at the pipe and closes it again,
// and then write to a pipe nobody reads.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace veldris::testing {

// Whether the task of /proc/<task> (a process "4711", a thread
// "self/task/4712") sleeps in the open of a named pipe until the other end
// comes.
inline bool waitsForPipePartner(const std::string& task) {
    std::ifstream wchan("/proc/" + task + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where == "wait_for_partner";
}

// Whether a process working in `dir` sleeps in such an open.
inline bool processInWaitsForPipePartner(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", ec);
        if (!ec && std::filesystem::equivalent(cwd, dir, ec) && waitsForPipePartner(pid)) return true;
    }
    return false;
}

// Polls `condition` until it holds; false when it still does not after `limit`.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace veldris::testing
