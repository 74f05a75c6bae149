/*
 * Maps each fault kind to fixed English text, which the Fault constructor copies into its
 * runtime_error base so that what() reports it. The views refer to string literals, so they stay
 * valid for the whole run.
 */
#include "console/fault.hpp"

namespace velkaro {

std::string_view describe(FaultKind kind)
{
    switch (kind) {
    case FaultKind::IllegalFunctionCall: return "Illegal function call";
    case FaultKind::Overflow: return "Overflow";
    case FaultKind::DivisionByZero: return "Division by zero";
    case FaultKind::DeviceTimeout: return "Device Timeout";
    case FaultKind::DeviceFault: return "Device Fault";
    case FaultKind::DeviceUnavailable: return "Device Unavailable";
    case FaultKind::PermissionDenied: return "Permission Denied";
    case FaultKind::DeviceInputOutputError: return "Device I/O Error";
    case FaultKind::FileNotFound: return "File not found";
    case FaultKind::InputPastEndOfFile: return "Input past end";
    case FaultKind::DiskFull: return "Disk full";
    case FaultKind::DiskNotReady: return "Disk not Ready";
    case FaultKind::DiskMediumError: return "Disk Media Error";
    case FaultKind::PathNotFound: return "Path not found";
    case FaultKind::PathFileAccessError: return "Path/File Access Error";
    }
    // Reached only when kind holds a number that matches no enumerator, as after a cast.
    return "Unknown fault";
}

} // namespace velkaro
