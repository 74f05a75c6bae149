// A pad between its terminations: what each port looks like, the loss, the
// circuit in operation and its scattering matrix, all from the nodal
// solution and nothing particular to a type (a balanced pad's figures are
// those of its unbalanced equivalent, see topology.hpp).

#include "rf/pad.hpp"

#include "rf/messages.hpp"
#include "rf/nodal_solution.hpp"
#include "rf/topology.hpp"

#include <cmath>
#include <limits>

namespace velkaro::rf {

namespace {

// Rounding alone leaves a designed pad's port a reflection of about 1e-16
// away from a perfect match, and no resistor is made to 240 dB of return
// loss: below this the port counts as matched, its reflection as 0.
constexpr long double matchedReflection = 1e-12L;

constexpr double decibelsPerPowerDecade = 10;
constexpr double decibelsPerAmplitudeDecade = 20;

// The pad between two resistances, one across each port, driven by 1 A into
// each port in turn: the transfer resistances of the terminated pad.
struct TerminatedPad {
    Volts z11; // port 1's voltage for 1 A into port 1: Ri1 in parallel with the termination
    Volts z21; // port 2's voltage for 1 A into port 1
    Volts z12; // port 1's voltage for 1 A into port 2
    Volts z22;
    // The larger potential of the far port's terminals, of which z21 (z12)
    // is the difference: a balanced pad's far port floats.
    Volts far2;
    Volts far1;
};

// A transfer resistance that is the difference of two potentials loses
// their rounding: beyond this share of it, it is not worth giving.
constexpr long double transferPrecision = 1e-9L;

bool lostInRounding(Volts transfer, Volts potential)
{
    return potential * std::numeric_limits<Volts>::epsilon() > transferPrecision * std::fabs(transfer);
}

TerminatedPad terminated(const Pad& pad, double termination1, double termination2)
{
    const PortLoad loads[] = {{pad.port1, termination1}, {pad.port2, termination2}};
    const Drive drives[] = {{pad.port1, 1}, {pad.port2, 1}};
    NodeVolts solutions[2];
    solveDriven(pad, loads, 2, drives, 2, solutions);
    const auto larger = [](const NodeVolts& solution, Port port) {
        return std::fmax(std::fabs(solution.volts[port.plus]), std::fabs(solution.volts[port.minus]));
    };
    return {solutions[0].across(pad.port1),
            solutions[0].across(pad.port2),
            solutions[1].across(pad.port1),
            solutions[1].across(pad.port2),
            larger(solutions[0], pad.port2),
            larger(solutions[1], pad.port1)};
}

// A port with Z = Ri || Ro across it, Ro its termination: Ri = Z Ro / (Ro -
// Z), open when nothing of the pad conducts there (Z = Ro), and the
// reflection (Ri - Ro) / (Ri + Ro) = 2 Z / Ro - 1, which keeps its digits
// close to a match.
Volts resistanceInto(Volts z, double termination)
{
    const Volts rest = termination - z;
    return rest > 0 ? z * termination / rest : Volts{open};
}

PortFigures portFigures(Volts z, double termination)
{
    PortFigures figures{};
    figures.resistance = static_cast<double>(resistanceInto(z, termination));
    const long double reflection = 2 * z / termination - 1;
    figures.matched = std::fabs(reflection) < matchedReflection;
    figures.reflection = figures.matched ? 0.0 : static_cast<double>(reflection);
    const double magnitude = std::fabs(figures.reflection);
    figures.returnLossDb = figures.matched ? open : -decibelsPerAmplitudeDecade * std::log10(magnitude) + 0.0;
    figures.vswr = magnitude == 1 ? open : static_cast<double>((1 + magnitude) / (1 - magnitude));
    return figures;
}

bool hasNaN(const PortFigures& port)
{
    return std::isnan(port.resistance) || std::isnan(port.reflection) || std::isnan(port.returnLossDb) ||
           std::isnan(port.vswr);
}

bool hasNaN(const Analysis& analysis)
{
    return hasNaN(analysis.port1) || hasNaN(analysis.port2) || std::isnan(analysis.lossDb);
}

std::optional<EngineError> referenceProblem(double reference1, double reference2)
{
    if (!isPositiveFinite(reference1))
        return EngineError{"reference resistance " + formatForMessage(reference1) +
                           " ohm at port 1 is not a positive finite number"};
    if (!isPositiveFinite(reference2))
        return EngineError{"reference resistance " + formatForMessage(reference2) +
                           " ohm at port 2 is not a positive finite number"};
    return std::nullopt;
}

std::optional<EngineError> padProblem(const Pad& pad)
{
    if (auto problem = circuitProblem(pad))
        return problem;
    return terminationsProblem(pad.ro1, pad.ro2);
}

// The wave ratio through the pad, 2 sqrt(Ra / Rb) V / Vs for a source of
// open-circuit voltage Vs and resistance Ra: with its Norton current Vs / Ra,
// V = z Vs / Ra, so it is 2 z / sqrt(Ra Rb).
double transmission(Volts z, double fromReference, double toReference)
{
    return static_cast<double>(2 * z / std::sqrt(static_cast<long double>(fromReference) * toReference));
}

EngineError transferLost(const Pad& pad)
{
    return EngineError{"the voltage across port 2 is lost in rounding (a balanced pad from " +
                       describeTerminations(pad.ro1, pad.ro2) + "), so the loss cannot be worked out"};
}

} // namespace

Result<Analysis> analyse(const Pad& pad)
{
    if (auto problem = padProblem(pad))
        return *problem;
    if (const std::optional<Pad> unbalanced = unbalancedEquivalent(pad))
        return analyse(*unbalanced);
    const TerminatedPad z = terminated(pad, pad.ro1, pad.ro2);
    if (lostInRounding(z.z21, z.far2))
        return transferLost(pad);
    Analysis analysis{portFigures(z.z11, pad.ro1), portFigures(z.z22, pad.ro2), open};
    if (z.z21 != 0) {
        // The power delivered over the power available: 4 z21^2 / (Ro1 Ro2).
        const long double gain = 4 * z.z21 * z.z21 / (static_cast<long double>(pad.ro1) * pad.ro2);
        // In double where the gain is a normal double (the logarithm is then
        // cheaper), in long double beyond; + 0 so that a loss of nothing is
        // 0 dB and not -0 dB.
        const bool normalDouble = gain >= std::numeric_limits<double>::min() && gain <= std::numeric_limits<double>::max();
        const long double decades = normalDouble ? std::log10(static_cast<double>(gain)) : std::log10(gain);
        analysis.lossDb = static_cast<double>(-decibelsPerPowerDecade * decades) + 0.0;
    }
    if (hasNaN(analysis))
        return EngineError{"the pad cannot be solved in double precision between " +
                           describeTerminations(pad.ro1, pad.ro2)};
    return analysis;
}

Result<Operation> operate(const Pad& pad, Direction direction, double availableWatts)
{
    if (auto problem = padProblem(pad))
        return *problem;
    if (!(availableWatts >= 0 && availableWatts < open))
        return EngineError{"available power " + formatForMessage(availableWatts) + " W is not a finite number of 0 or more"};

    const bool forward = direction == Direction::Forward;
    const Port sourcePort = forward ? pad.port1 : pad.port2;
    const Port loadPort = forward ? pad.port2 : pad.port1;
    const double sourceOhm = forward ? pad.ro1 : pad.ro2;
    const double loadOhm = forward ? pad.ro2 : pad.ro1;
    // The source as its Norton equivalent: the open-circuit voltage sqrt(4 P R) over R, with R across the port.
    const long double openVolts = std::sqrt(4.0L * availableWatts * sourceOhm);
    const long double shortAmperes = openVolts / sourceOhm;
    const PortLoad loads[] = {{sourcePort, sourceOhm}, {loadPort, loadOhm}};
    const Drive source{sourcePort, shortAmperes};
    NodeVolts solution;
    solveDriven(pad, loads, 2, &source, 1, &solution);

    Operation operation;
    const Volts referenceVolts = solution.volts[reference];
    for (std::size_t node = 0; node < pad.nodeNames.size(); ++node)
        operation.nodeVolts.push_back(static_cast<double>(solution.volts[node] - referenceVolts));
    for (const Resistor& resistor : pad.resistors) {
        const bool conducts = resistor.ohm > 0 && resistor.ohm < open;
        const long double across = solution.volts[resistor.from] - solution.volts[resistor.to];
        operation.resistorWatts.push_back(conducts ? static_cast<double>(across * across / resistor.ohm) : 0.0);
    }
    const long double portVolts = solution.across(sourcePort);
    operation.sourceWatts = static_cast<double>(portVolts * (openVolts - portVolts) / sourceOhm);
    const long double loadVolts = solution.across(loadPort);
    operation.loadWatts = static_cast<double>(loadVolts * loadVolts / loadOhm);
    return operation;
}

Result<SParameters> scatteringParameters(const Pad& pad, double reference1, double reference2)
{
    if (auto problem = padProblem(pad))
        return *problem;
    if (auto problem = referenceProblem(reference1, reference2))
        return *problem;
    if (const std::optional<Pad> unbalanced = unbalancedEquivalent(pad))
        return scatteringParameters(*unbalanced, reference1, reference2);
    const TerminatedPad z = terminated(pad, reference1, reference2);
    if (lostInRounding(z.z21, z.far2) || lostInRounding(z.z12, z.far1))
        return transferLost(pad);
    return SParameters{portFigures(z.z11, reference1).reflection, transmission(z.z12, reference1, reference2),
                       transmission(z.z21, reference1, reference2), portFigures(z.z22, reference2).reflection};
}

} // namespace velkaro::rf
