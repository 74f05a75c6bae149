#pragma once

#include "console/fault.hpp"

namespace velkaro {

// The fault that an operating-system error stands for.
FaultKind fileFaultFor(int error);
FaultKind deviceFaultFor(int error);

} // namespace velkaro
