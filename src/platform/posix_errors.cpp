/*
 * Maps an errno value to a fault through two stateless switches, because the same number means
 * different things by context: ENOENT is a missing file to one and an unavailable device to the
 * other.
 */
#include "platform/posix_errors.hpp"

#include <cerrno>

namespace velkaro {

FaultKind fileFaultFor(int error)
{
    switch (error) {
    case ENOENT: return FaultKind::FileNotFound;
    case ENOTDIR: return FaultKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FaultKind::PermissionDenied;
    // A file grown to the size limit is as full as a full disk.
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FaultKind::DiskFull;
    case EIO: return FaultKind::DiskMediumError;
    case ENXIO:
    case ENODEV: return FaultKind::DiskNotReady;
    // Any number without a case ends here, EISDIR included, though the device switch names that
    // one.
    default: return FaultKind::PathFileAccessError;
    }
}

FaultKind deviceFaultFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EISDIR: return FaultKind::DeviceUnavailable;
    case EACCES:
    case EPERM:
    case EROFS: return FaultKind::PermissionDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FaultKind::DiskFull;
    // A non-blocking descriptor that cannot proceed at once gives EAGAIN, so it counts as a
    // timeout.
    case ETIMEDOUT:
    case EAGAIN: return FaultKind::DeviceTimeout;
    case EIO: return FaultKind::DeviceFault;
    default: return FaultKind::DeviceInputOutputError;
    }
}

} // namespace velkaro
