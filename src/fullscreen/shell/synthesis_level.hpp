#pragma once

#include "model/session.hpp"
#include "shell/state.hpp"

#include <optional>

namespace velkaro {

// Waits for commands while the synthesis panel is live.
State runSynthesisLevel(Session& session);

// The keys both levels share. F7: the state file is written, then the run
// ends. F1: the info pages, then the main screen rebuilt from the clearing
// step. The key of character 21: the screen saver, then a rebuild from the
// palette step. Gives the state to go to, or nothing for any other key.
std::optional<State> answerSharedKey(Session& session, const KeyString& key);

} // namespace velkaro
