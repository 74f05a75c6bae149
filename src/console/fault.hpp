#pragma once
// The fault trap's currency. Every run-time error of the console services and
// of the arithmetic is a Fault; the program catches it in exactly one place,
// the fault re-entry point, and shows no message.

#include <stdexcept>
#include <string>
#include <string_view>

namespace velkaro {

enum class FaultKind {
    IllegalFunctionCall,
    Overflow,
    DivisionByZero,
    DeviceTimeout,
    DeviceFault,
    DeviceUnavailable,
    PermissionDenied,
    DeviceInputOutputError,
    FileNotFound,
    InputPastEndOfFile,
    DiskFull,
    DiskNotReady,
    DiskMediumError,
    PathNotFound,
    PathFileAccessError,
};

std::string_view describe(FaultKind kind);

class Fault : public std::runtime_error {
public:
    explicit Fault(FaultKind kind) : std::runtime_error(std::string(describe(kind))), kind_(kind) {}
    FaultKind kind() const noexcept { return kind_; }

private:
    FaultKind kind_;
};

// The run is over: F7 after the save, or the break during number entry.
// Deliberately not a Fault, so the fault trap lets it pass.
struct RunEnded {
    int exitStatus = 0;
};

} // namespace velkaro
