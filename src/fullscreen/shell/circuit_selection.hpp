#pragma once

#include "model/session.hpp"
#include "shell/state.hpp"

namespace velkaro {

// The analysis half asks which network to analyse.
State runCircuitSelection(Session& session);

} // namespace velkaro
