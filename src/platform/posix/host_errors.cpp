#include "platform/posix/host_errors.h"

#include <cerrno>

#include "text/error.h"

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
        return err::diskFull;
    case EIO:
        return err::diskMediaError;
    case EROFS:
    case ETXTBSY:  // an executable that is running: "locked by another program"
        return err::writeProtected;
    case EMFILE:
    case ENFILE:
        return err::tooManyFiles;
    default:
        return err::deviceIoError;
    }
}

void raiseHostError() { raiseError(errorNumberForErrno(errno)); }

}  // namespace veldris
