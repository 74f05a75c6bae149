#pragma once
// The power in every resistor of a pad, with the source at port 1 and the
// load at port 2 (forward) and with the pad turned round (reverse: the
// source on Ro2 at port 2, the load Ro1 at port 1), for a source of a given
// available power, and the chip size each resistor needs.

#include "rf/chip_sizes.hpp"
#include "rf/pad.hpp"
#include "rf/standard_parts.hpp"

#include <optional>
#include <span>
#include <vector>

namespace velkaro::rf {

struct TwoWayWatts {
    double forward;
    double reverse;
    double max() const { return forward > reverse ? forward : reverse; }
};

struct ResistorPower {
    TwoWayWatts watts;               // the whole arm
    std::vector<TwoWayWatts> parts;  // each of its parts: one for a single part
    std::optional<ChipSize> size;    // the smallest that carries its worst part, if any does
};

struct PadPower {
    double availableWatts;
    std::vector<ResistorPower> resistors; // in the pad's order
    TwoWayWatts sourceWatts;              // taken from the source
    TwoWayWatts loadWatts;                // delivered to the load
    TwoWayWatts dissipatedWatts;          // in all the resistors together
};

struct SizeChoice {
    double derating = defaultDerating;  // the fraction of its rating a part may carry
    std::vector<ChipSize> allowed;      // in chipSizes() order; all of them when empty
};

// `arms` says how each resistor is built (each a single part when empty).
// A series pair shares the arm's power in proportion to resistance, a
// parallel pair in inverse proportion.
Result<PadPower> padPower(const Pad& pad, std::span<const ArmBuild> arms, double availableWatts,
                          const SizeChoice& sizes);

} // namespace velkaro::rf
