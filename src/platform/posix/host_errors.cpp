/*
 * Translates errno values into the program's error number and, separately, a finer cause. The two
 * switches are independent: ENOENT and ENOTDIR share one number but have different causes, and
 * ESTALE has a cause of its own while its number is the general device error. A new errno value
 * may therefore need a case in both.
 */
#include "platform/posix/host_errors.h"

#include <cerrno>

namespace veldris {

int errorNumberForErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return err::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return err::pathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    // Also the result of a write past the file-size limit while SIGXFSZ is ignored, as
    // hostsignals::install() arranges.
    case EFBIG:
        return err::diskFull;
    case EIO:
        return err::diskMediaError;
    case EROFS:
    case ETXTBSY:  // an executable that is running: "locked by another program"
        return err::writeProtected;
    case EMFILE:
    case ENFILE:
        return err::tooManyFiles;
    case ENOMEDIUM:
        return err::diskNotReady;
    default:
        return err::deviceIoError;
    }
}

Cause causeForErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT: return Cause::NotFound;
    case ENOTDIR: return Cause::DirectoryNotFound;
    case EISDIR: return Cause::IsDirectory;
    case EACCES:
    case EPERM: return Cause::AccessDenied;
    case EROFS: return Cause::ReadOnly;
    case ETXTBSY: return Cause::InUse;
    case ENOSPC: return Cause::DiskFull;
    case EDQUOT: return Cause::QuotaFull;
    case EFBIG: return Cause::FileTooLarge;
    case EIO: return Cause::MediaError;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT: return Cause::NotReady;
    case ENAMETOOLONG: return Cause::NameTooLong;
    case ELOOP: return Cause::LinkLoop;
    case EMFILE:
    case ENFILE: return Cause::TooManyFiles;
    default: return Cause::Unknown;
    }
}

void raiseErrno(int errnoValue) { raiseError(errorNumberForErrno(errnoValue), causeForErrno(errnoValue)); }

// Call it directly after the failed host call, since another call in between may overwrite errno.
void raiseHostError() { raiseErrno(errno); }

}  // namespace veldris
