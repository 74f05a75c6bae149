#pragma once
// Whether a file offered to the page as padro.dat is a design: read by the
// program's own state file reader, as a run reads padro.dat at its start,
// before it may replace the design the page keeps.

#include <string_view>

namespace velkaro {

enum class DesignFileVerdict {
    Design,
    // The reader faults on it: too few items, a number beyond single precision, ...
    Unreadable,
    // Longer than the longest line the state file's format holds.
    TooLong,
    // Items holding something after the fourteen of a design.
    ItemsBeyondDesign,
};

DesignFileVerdict checkDesignFile(std::string_view bytes);

} // namespace velkaro
