// The error channel shared by every layer.
//
// A failing operation raises its error number (throws `Error`); it returns no
// result, so whatever its caller would have stored keeps its old value. The
// program's single error trap catches it at the end of the step in which it
// was raised (see control/program.h) and decides by the number alone whether the
// run goes on with the next step or stops.
#pragma once

namespace veldris {

// The error numbers the program raises.
namespace err {
inline constexpr int illegalArgument = 5;
inline constexpr int overflow = 6;
inline constexpr int textTooLong = 15;
inline constexpr int badFileNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int writeProtected = 70;  // a read-only disk, or a file in use
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace err

// What the host said about a failed file call, finer than the number, so
// that a stop can tell the operator why; the same on every host.
enum class Cause : unsigned char {
    Unknown,             // the number alone tells it
    NotFound,            // the file, or the directory listed, is not there
    DirectoryNotFound,   // a directory on the way to the file is not there
    IsDirectory,
    AccessDenied,
    ReadOnly,            // the file or the disk may not be written
    InUse,               // locked by another program
    DiskFull,
    QuotaFull,
    FileTooLarge,        // a limit on the size of the files written
    MediaError,          // the disk failed to read or write
    NotReady,            // no medium in the drive, a share that went away
    NoDrive,
    NameTooLong,
    BadName,
    LinkLoop,
    TooManyFiles,
    ChangedWhileRead,    // the file was rewritten while it was read
    ModeNotSet,          // the permission bits could not be given to the new file
    NotOnDisk,           // the new entry of the directory could not be written through
};

// A raised error number, on its way to the error trap.
struct Error {
    int number;
    Cause cause = Cause::Unknown;
};

[[noreturn]] inline void raiseError(int number, Cause cause = Cause::Unknown) { throw Error{number, cause}; }

}  // namespace veldris
