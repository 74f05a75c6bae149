#pragma once
// Standard values for a pad's arms, chosen together.
//
// Each arm offers its neighbouring buildable values (standard_parts.hpp);
// every combination of them is analysed, and the one that best meets the
// objective is chosen:
//
//   by return loss (the default): the larger worse return loss of the two
//   ports wins; return losses that fall in the same hundredth of a dB count
//   as equal, and then the smaller loss error wins (then the exact return
//   loss, then the first found);
//   by loss: the smaller loss error wins; errors in the same thousandth of
//   a dB count as equal, and then the larger worse return loss wins (then
//   the exact error).
//
// The resolutions keep a gain too small to measure in the first figure from
// costing a real loss of the second. The arms rounded each to its nearest
// value are one of the combinations searched, so the choice is never worse
// than them by this order, and in particular never worse on both figures at
// once: were it worse on the first figure it would share its resolution
// step, and then be no worse on the second.
//
// The two halves of a balanced pad's split arm (H: Rt1a and Rt1b, Rt2a and
// Rt2b; O: Rp3a and Rp3b) take the same value, so the pad stays balanced.

#include "rf/pad.hpp"
#include "rf/standard_parts.hpp"

#include <vector>

namespace velkaro::rf {

enum class Preference { ReturnLoss, Loss };

inline constexpr double returnLossResolutionDb = 0.01;
inline constexpr double lossResolutionDb = 0.001;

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
