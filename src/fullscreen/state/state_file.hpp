#pragma once
// The state file "padro.dat": DesignValues from one run to the next, as one
// line of fourteen comma-separated items.

#include "model/session.hpp"

namespace velkaro {

inline constexpr const char* stateFileName = "padro.dat";

// Reads the items in record order, storing each as soon as it is read, so a
// short or damaged file leaves the later values at their start values. Leaves
// the file open; the fault re-entry point closes it.
void loadStateFile(Session& session);

// Writes all of DesignValues. A failed save faults and leaves the previous file.
void saveStateFile(Session& session);

} // namespace velkaro
