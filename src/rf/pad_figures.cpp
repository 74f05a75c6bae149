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

double reflectionMagnitude(double ri, double ro)
{
    if (std::isinf(ri))
        return 1;
    return std::fabs(ri - ro) / (ri + ro);
}

PadFigures closedFormFigures(PadType type, double ro1, double ro2, std::span<const double> r)
{
    switch (type) {
    case PadType::T: return tClosedForm(ro1, ro2, r[0], r[1], r[2]);
    case PadType::H: return tClosedForm(ro1, ro2, r[0] + r[1], r[2] + r[3], r[4]);
    case PadType::L:
        // The series arm sits on the side of the larger termination.
        return ro1 > ro2 ? tClosedForm(ro1, ro2, r[0], 0, r[1]) : tClosedForm(ro1, ro2, 0, r[0], r[1]);
    case PadType::Pi: return piClosedForm(ro1, ro2, r[0], r[1], r[2]);
    case PadType::O: return piClosedForm(ro1, ro2, r[0], r[1], r[2] + r[3]);
    case PadType::BridgedT: return bridgedTClosedForm(ro1, ro2, r[0], r[1], r[2], r[3]);
    }
    return tClosedForm(ro1, ro2, r[0], r[1], r[2]);
}

Result<PadFigures> padFigures(PadType type, double ro1, double ro2, std::span<const double> ohms)
{
    if (ohms.size() == resistorOrder(type).size() && allBought(ohms) && isPositiveFinite(ro1) &&
        isPositiveFinite(ro2) && !(type == PadType::L && ro1 == ro2))
        return closedFormFigures(type, ro1, ro2, ohms);

    Result<Pad> pad = makePad(type, ro1, ro2, std::vector<double>(ohms.begin(), ohms.end()));
    if (!pad)
        return pad.error();
    Result<Analysis> analysis = analyse(*pad);
    if (!analysis)
        return analysis.error();
    // One watt available: the load's share is the inverse of the ratio.
    Result<Operation> operation = operate(*pad, Direction::Forward, 1.0);
    if (!operation)
        return operation.error();
    double lossRatio = operation->loadWatts > 0 ? 1 / operation->loadWatts : open;
    return PadFigures{analysis->port1.resistance, analysis->port2.resistance, lossRatio};
}

} // namespace velkaro::rf
