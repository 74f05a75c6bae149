#include "rf/pad_power.hpp"

namespace velkaro::rf {

namespace {

std::vector<TwoWayWatts> shareAmongParts(TwoWayWatts arm, const ArmBuild& build)
{
    if (build.connection == Connection::Single)
        return {arm};
    double sum = build.first + build.second;
    // Series: the same current, power as resistance. Parallel: the same
    // voltage, power as conductance.
    double firstShare = build.connection == Connection::Series ? build.first / sum : build.second / sum;
    double secondShare = 1 - firstShare;
    return {{arm.forward * firstShare, arm.reverse * firstShare}, {arm.forward * secondShare, arm.reverse * secondShare}};
}

std::optional<ChipSize> sizeFor(const std::vector<TwoWayWatts>& parts, const SizeChoice& sizes)
{
    double worst = 0;
    for (const TwoWayWatts& part : parts)
        worst = part.max() > worst ? part.max() : worst;
    std::span<const ChipSize> allowed = sizes.allowed.empty() ? chipSizes() : std::span<const ChipSize>(sizes.allowed);
    return smallestChipFor(worst, sizes.derating, allowed);
}

} // namespace

Result<PadPower> padPower(const Pad& pad, std::span<const ArmBuild> arms, double availableWatts,
                          const SizeChoice& sizes)
{
    Result<Operation> forward = operate(pad, Direction::Forward, availableWatts);
    if (!forward)
        return forward.error();
    Result<Operation> reverse = operate(pad, Direction::Reverse, availableWatts);
    if (!reverse)
        return reverse.error();

    PadPower power{availableWatts,
                   {},
                   {forward->sourceWatts, reverse->sourceWatts},
                   {forward->loadWatts, reverse->loadWatts},
                   {0, 0}};
    for (std::size_t r = 0; r < pad.resistors.size(); ++r) {
        TwoWayWatts watts{forward->resistorWatts[r], reverse->resistorWatts[r]};
        ArmBuild build = r < arms.size() ? arms[r] : ArmBuild{Connection::Single, pad.resistors[r].ohm, 0};
        std::vector<TwoWayWatts> parts = shareAmongParts(watts, build);
        std::optional<ChipSize> size = sizeFor(parts, sizes);
        power.resistors.push_back({watts, std::move(parts), size});
        power.dissipatedWatts.forward += watts.forward;
        power.dissipatedWatts.reverse += watts.reverse;
    }
    return power;
}

} // namespace velkaro::rf
