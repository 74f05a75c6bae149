#pragma once
// The power in each resistor of a step attenuator: for every state and both
// ways round (the source at port 1, then at port 2), the largest power each
// section's resistors take, and where. A section's parts must carry the
// worst of these, whatever state the attenuator is left in.

#include "rf/step_attenuator.hpp"

#include <vector>

namespace velkaro::rf {

struct LargestResistorPower {
    double watts = 0;
    unsigned code = 0;                        // the state that gives it
    Direction direction = Direction::Forward; // the port the source is at
};

// Per section, per resistor in its pad's order: the largest power over every
// state and direction, for a source of `availableWatts` matched to Ro.
std::vector<std::vector<LargestResistorPower>> stepPowers(const StepAttenuator& attenuator, double availableWatts);

} // namespace velkaro::rf
