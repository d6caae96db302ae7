/*
 * Translates Windows error codes into the program's own errors. Two separate switches give each
 * code an error number and a cause, and the raise functions throw the pair. A code added to one
 * switch needs a look at the other, since neither falls back on its counterpart.
 */
#include "platform/win32/host_errors.h"

#include <windows.h>


namespace veldris {

// Numbers are coarser than causes: ERROR_FILENAME_EXCED_RANGE shares badFileName with malformed
// names here, while causeForWin32 tells it apart as NameTooLong.
int errorNumberForWin32(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
        return err::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return err::pathNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return err::badFileName;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return err::pathFileAccessError;
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return err::writeProtected;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return err::diskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
        return err::tooManyFiles;
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
        return err::deviceUnavailable;
    case ERROR_NOT_READY:
        return err::diskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
        return err::diskMediaError;
    // Some codes that end here still get a cause of their own, such as ERROR_FILE_TOO_LARGE and
    // ERROR_NETNAME_DELETED.
    default:
        return err::deviceIoError;
    }
}

Cause causeForWin32(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES: return Cause::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return Cause::DirectoryNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return Cause::BadName;
    case ERROR_FILENAME_EXCED_RANGE: return Cause::NameTooLong;
    case ERROR_ACCESS_DENIED: return Cause::AccessDenied;
    case ERROR_WRITE_PROTECT: return Cause::ReadOnly;
    // A file held by another process is numbered writeProtected above; only this cause shows that
    // it is in use.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Cause::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Cause::DiskFull;
    case ERROR_FILE_TOO_LARGE: return Cause::FileTooLarge;
    case ERROR_TOO_MANY_OPEN_FILES: return Cause::TooManyFiles;
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST: return Cause::NoDrive;
    case ERROR_NOT_READY:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return Cause::NotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT: return Cause::MediaError;
    case ERROR_CANT_RESOLVE_FILENAME: return Cause::LinkLoop;
    // ERROR_FILE_EXISTS and ERROR_ALREADY_EXISTS arrive here although they have a number,
    // pathFileAccessError.
    default: return Cause::Unknown;
    }
}

// Takes a code the caller has saved, for use when other system calls come between the failure and
// the raise.
void raiseWin32Error(unsigned long code) { raiseError(errorNumberForWin32(code), causeForWin32(code)); }

// Reads the calling thread's last error, so it must directly follow the failed call; a CloseHandle
// in between could overwrite the code.
void raiseHostError() { raiseWin32Error(GetLastError()); }

}  // namespace veldris
