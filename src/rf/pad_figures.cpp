#include "rf/pad_figures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkaro::rf {

namespace {

// T: series r1 at port 1, series r2 at port 2, shunt r3 between them.
PadFigures tFigures(double ro1, double ro2, double r1, double r2, double r3)
{
    double towardsLoad = r2 + ro2;
    double behindPort1 = r3 * towardsLoad / (r3 + towardsLoad); // r3 || (r2 + ro2)
    double ri1 = r1 + behindPort1;
    double towardsSource = r1 + ro1;
    double ri2 = r2 + r3 * towardsSource / (r3 + towardsSource);
    // The source voltage over the load voltage: the source divides across
    // ro1 + ri1, the middle node across r2 + ro2.
    double sourceOverLoad = (ro1 + ri1) * (r3 + towardsLoad) / r3 / ro2;
    // Available power Vs^2 / 4 ro1 over delivered V2^2 / ro2.
    double lossRatio = sourceOverLoad * sourceOverLoad * ro2 / (4 * ro1);
    return {ri1, ri2, lossRatio};
}

// Pi: shunt r1 at port 1, shunt r2 at port 2, series r3 between them.
PadFigures piFigures(double ro1, double ro2, double r1, double r2, double r3)
{
    double loadSide = r2 * ro2 / (r2 + ro2); // r2 || ro2
    double ri1 = r1 * (r3 + loadSide) / (r1 + r3 + loadSide);
    double sourceSide = r1 * ro1 / (r1 + ro1);
    double ri2 = r2 * (r3 + sourceSide) / (r2 + r3 + sourceSide);
    double sourceOverLoad = (ro1 + ri1) * (r3 + loadSide) / (ri1 * loadSide);
    double lossRatio = sourceOverLoad * sourceOverLoad * ro2 / (4 * ro1);
    return {ri1, ri2, lossRatio};
}

// Bridged T: r1 from port 1 to the middle node, r2 from the middle node to
// port 2, the bridge r3 from port 1 to port 2, the shunt r4 from the middle
// node to ground. The middle node is eliminated from the nodal equations,
// leaving the two-port admittance matrix.
PadFigures bridgedTFigures(double ro1, double ro2, double r1, double r2, double r3, double r4)
{
    double g1 = 1 / r1, g2 = 1 / r2, g3 = 1 / r3, g4 = 1 / r4;
    double middle = g1 + g2 + g4;
    double y11 = g1 + g3 - g1 * g1 / middle;
    double y22 = g2 + g3 - g2 * g2 / middle;
    double y12 = -g3 - g1 * g2 / middle;
    double gs = 1 / ro1, gl = 1 / ro2;
    double ri1 = 1 / (y11 - y12 * y12 / (y22 + gl));
    double ri2 = 1 / (y22 - y12 * y12 / (y11 + gs));
    // With the source as a current vs gs into port 1: v2 = -y12 vs gs / det.
    double determinant = (y11 + gs) * (y22 + gl) - y12 * y12;
    double sourceOverLoad = determinant / (-y12 * gs);
    double lossRatio = sourceOverLoad * sourceOverLoad * ro2 / (4 * ro1);
    return {ri1, ri2, lossRatio};
}

bool allBought(std::span<const double> ohms)
{
    return std::all_of(ohms.begin(), ohms.end(), [](double ohm) { return ohm > 0 && std::isfinite(ohm); });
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
    case PadType::T: return tFigures(ro1, ro2, r[0], r[1], r[2]);
    case PadType::H: return tFigures(ro1, ro2, r[0] + r[1], r[2] + r[3], r[4]);
    case PadType::L:
        // The series arm sits on the side of the larger termination.
        return ro1 > ro2 ? tFigures(ro1, ro2, r[0], 0, r[1]) : tFigures(ro1, ro2, 0, r[0], r[1]);
    case PadType::Pi: return piFigures(ro1, ro2, r[0], r[1], r[2]);
    case PadType::O: return piFigures(ro1, ro2, r[0], r[1], r[2] + r[3]);
    case PadType::BridgedT: return bridgedTFigures(ro1, ro2, r[0], r[1], r[2], r[3]);
    }
    return tFigures(ro1, ro2, r[0], r[1], r[2]);
}

Result<PadFigures> padFigures(PadType type, double ro1, double ro2, std::span<const double> ohms)
{
    if (ohms.size() == resistorOrder(type).size() && allBought(ohms) && ro1 > 0 && ro2 > 0 &&
        std::isfinite(ro1) && std::isfinite(ro2) && !(type == PadType::L && ro1 == ro2))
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
