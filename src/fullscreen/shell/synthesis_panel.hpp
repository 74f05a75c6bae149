#pragma once
// The left half: the synthesis panel recomputed and drawn after every change
// of the terminations or the loss.

#include "model/session.hpp"

namespace velkaro {

// Replaces a zero termination or loss, computes, and draws the left half.
void recomputeSynthesis(Session& session);

// The "m" key: L becomes the minimum loss for the present terminations.
void minimumLoss(Session& session);

} // namespace velkaro
