#include "rf/pad_figures.hpp"

#include "rf/topology.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkaro::rf {

namespace {

bool allBought(std::span<const double> ohms)
{
    return std::all_of(ohms.begin(), ohms.end(), isPositiveFinite);
}

} // namespace

PadFigures closedFormFigures(PadType type, double ro1, double ro2, std::span<const double> ohms)
{
    const PadDescription& description = describe(type);
    return closedFormFigures(description.closedForm, ro1, ro2, closedFormArmsOf(description, ro1, ro2, ohms.data()));
}

Result<PadFigures> padFigures(PadType type, double ro1, double ro2, std::span<const double> ohms)
{
    if (auto problem = terminationProblem(type, ro1, ro2))
        return *problem;
    if (ohms.size() == describe(type).circuit.placements.size() && allBought(ohms))
        return closedFormFigures(type, ro1, ro2, ohms);

    Result<Pad> pad = makePad(type, ro1, ro2, std::vector<double>(ohms.begin(), ohms.end()));
    if (!pad)
        return pad.error();
    const std::optional<Pad> unbalanced = unbalancedEquivalent(*pad);
    const Pad& solved = unbalanced ? *unbalanced : *pad;
    Result<Analysis> analysis = analyse(solved);
    if (!analysis)
        return analysis.error();
    // One watt available: the load's share is the inverse of the ratio.
    Result<Operation> operation = operate(solved, Direction::Forward, 1.0);
    if (!operation)
        return operation.error();
    double lossRatio = operation->loadWatts > 0 ? 1 / operation->loadWatts : open;
    return PadFigures{analysis->port1.resistance, analysis->port2.resistance, lossRatio};
}

} // namespace velkaro::rf
