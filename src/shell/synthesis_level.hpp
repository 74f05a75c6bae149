#pragma once

#include "shell/session.hpp"
#include "shell/state.hpp"

namespace velkaro {

// Waits for commands while the synthesis panel is live.
State runSynthesisLevel(Session& session);

// F7 at either level: the state file is written, then the run ends.
[[noreturn]] void saveAndEndRun(Session& session);

} // namespace velkaro
