#pragma once

#include "model/session.hpp"
#include "shell/state.hpp"

namespace velkaro {

// Waits for commands while the synthesis panel is live.
State runSynthesisLevel(Session& session);

// The keys both levels share.
// F7: the state file is written, then the run ends.
[[noreturn]] void saveAndEndRun(Session& session);
// F1: the info pages, then the main screen rebuilt from the clearing step.
State showInfoPagesAndRebuild(Session& session);
// The key of character 21: the screen saver, then a rebuild from the palette step.
State runScreenSaverAndRebuild(Session& session);

} // namespace velkaro
