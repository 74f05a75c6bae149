#pragma once
// Attenuator synthesis: the matched T and Pi networks between Ro1 and Ro2 for
// a wanted loss L, and Lmin, the loss of the minimum-loss L-network.

#include "model/records.hpp"

namespace velkaro {

// Lmin = 8.686 ln(sqrt(t) + sqrt(t - 1)) for a termination ratio t >= 1.
float minimumLossForRatio(float ratio);

// The six resistors, each stored as soon as it is computed; faults on a loss
// too small (K rounds to 1), too large (K overflows) or a Pi denominator of
// exactly 0 leave the ones already stored.
void synthesiseNetworks(float Ro1, float Ro2, float L, SynthesisResults& results);

} // namespace velkaro
