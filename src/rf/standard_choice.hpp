#pragma once
// Standard values for a pad's arms, chosen together.
//
// Each arm offers its neighbouring buildable values (standard_parts.hpp);
// every combination of them is analysed, and the one that best meets the
// objective is chosen. Two figures judge a build: the worse of its two
// return losses, and its loss error (its loss against the wanted loss).
// Each is first taken coarsely, the return loss in steps of 0.01 dB up to
// a ceiling of 40 dB and the loss error in steps of 0.01 dB:
//
//   by return loss (the default): the larger coarse return loss wins, then
//   the smaller coarse loss error, then the larger exact return loss, then
//   the smaller exact loss error;
//   by loss (--prefer loss): the smaller coarse loss error wins, then the
//   larger coarse return loss, then the exact loss error, then the exact
//   return loss.
//
// The steps keep a gain too small to measure in one figure from costing a
// real loss of the other; the ceiling does the same for a match already
// better than the connectors and cables around the pad reflect: past it, an
// accurate loss is worth more.
//
// The arms rounded each to its nearest value are one of the combinations
// searched, so the choice is never worse than them by this order, and in
// particular never worse on both exact figures at once: were it worse on
// both, it would have to tie on both coarse figures, and the first exact
// figure would then rank it no better.
//
// The two halves of a balanced pad's split arm (H: Rt1a and Rt1b, Rt2a and
// Rt2b; O: Rp3a and Rp3b) take the same value, so the pad stays balanced.

#include "rf/pad.hpp"
#include "rf/standard_parts.hpp"

#include <vector>

namespace velkaro::rf {

enum class Preference { ReturnLoss, Loss };

inline constexpr double returnLossResolutionDb = 0.01;
inline constexpr double returnLossCeilingDb = 40;
inline constexpr double lossResolutionDb = 0.01;

struct StandardBuild {
    std::vector<ArmBuild> arms; // per resistor, in the pad's order
    Pad pad;                    // the pad as built from them
    Analysis analysis;
    double lossErrorDb; // loss minus the wanted loss
};

struct StandardChoice {
    StandardBuild chosen;  // the arms chosen together
    StandardBuild nearest; // each arm rounded by itself
};

// The standard values for the ideal pad, judged against `wantedLossDb`
// (the designed loss, or the loss of the network as entered).
Result<StandardChoice> chooseStandardValues(const Pad& ideal, double wantedLossDb, ESeries series,
                                            PartsPerArm parts, Preference preference);

} // namespace velkaro::rf
