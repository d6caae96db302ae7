// The way out of the whole run, and the exit statuses it carries.
#pragma once

namespace veldris {

// Leaves the whole run at once: caught only by main(), which restores the
// terminal, closes the files and exits with `exitStatus`.
struct ProgramStop {
    int exitStatus;
};

// The exit statuses of the program.
namespace exitStatus {
inline constexpr int normal = 0;          // the end line was written
inline constexpr int errorStop = 1;       // stopped by the error trap
inline constexpr int startFailure = 2;    // the console could not be set up
inline constexpr int usageError = 64;     // names that cannot be used (the end line was written)
inline constexpr int hangup = 129;        // SIGHUP
inline constexpr int operatorBreak = 130; // Ctrl+C / Ctrl+Break, or no more keys
inline constexpr int terminated = 143;    // SIGTERM
}  // namespace exitStatus

}  // namespace veldris
