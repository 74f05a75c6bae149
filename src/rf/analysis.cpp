// A pad between its terminations: what each port looks like, the loss, the
// circuit in operation and its scattering matrix, all from the nodal
// solution and nothing particular to a type.

#include "rf/pad.hpp"

#include "rf/messages.hpp"
#include "rf/nodal_solution.hpp"

#include <cmath>

namespace velkaro::rf {

namespace {

// Rounding alone leaves a designed pad's port a reflection of about 1e-16
// away from a perfect match, and no resistor is made to 240 dB of return
// loss: below this the port counts as matched, its reflection as 0.
constexpr long double matchedReflection = 1e-12L;

constexpr double decibelsPerPowerDecade = 10;

// One port seen from its termination while the other port is terminated:
// its resistance, and the voltage that 1 A into it gives across the other.
struct PortView {
    Volts resistance; // `open` when no current flows into it
    Volts transferred;
};

PortView viewInto(const Pad& pad, Port driven, Port other, double otherTermination)
{
    const PortLoad load{other, otherTermination};
    const auto solution = solveDriven(pad, driven, 1, &load, 1);
    if (!solution)
        return {open, 0};
    return {solution->across(driven), solution->across(other)};
}

PortFigures portFigures(Volts resistance, double termination)
{
    PortFigures figures{};
    figures.resistance = static_cast<double>(resistance);
    const long double reflection =
        std::isinf(resistance) ? 1.0L : (resistance - termination) / (resistance + termination);
    figures.matched = std::fabs(reflection) < matchedReflection;
    figures.reflection = figures.matched ? 0.0 : static_cast<double>(reflection);
    const long double magnitude = std::fabs(static_cast<long double>(figures.reflection));
    figures.returnLossDb = figures.matched ? open : static_cast<double>(-20 * std::log10(magnitude));
    figures.vswr = magnitude == 1 ? open : static_cast<double>((1 + magnitude) / (1 - magnitude));
    return figures;
}

bool isPositiveFinite(double value) { return value > 0 && value < open; }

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
    if (!isPositiveFinite(pad.ro1))
        return EngineError{"termination Ro1 = " + formatForMessage(pad.ro1) + " ohm is not a positive finite number"};
    if (!isPositiveFinite(pad.ro2))
        return EngineError{"termination Ro2 = " + formatForMessage(pad.ro2) + " ohm is not a positive finite number"};
    return std::nullopt;
}

// 2 sqrt(Ra / Rb) V / Vs, the voltage at the far port over the source's
// open-circuit voltage, as a wave ratio.
double transmission(const PortView& view, double fromReference, double toReference)
{
    if (std::isinf(view.resistance))
        return 0;
    const long double voltageRatio = view.transferred / (fromReference + view.resistance);
    return static_cast<double>(2 * std::sqrt(static_cast<long double>(fromReference) / toReference) * voltageRatio);
}

} // namespace

Result<Analysis> analyse(const Pad& pad)
{
    if (auto problem = padProblem(pad))
        return *problem;
    const PortView forward = viewInto(pad, pad.port1, pad.port2, pad.ro2);
    const PortView reverse = viewInto(pad, pad.port2, pad.port1, pad.ro1);

    Analysis analysis{portFigures(forward.resistance, pad.ro1), portFigures(reverse.resistance, pad.ro2), open};
    if (!std::isinf(forward.resistance) && forward.transferred != 0) {
        // The power delivered over the power available: 4 Ro1 V2^2 / (Ro2 (Ro1 + Ri1)^2) per volt of source.
        const long double delivered = forward.transferred / (pad.ro1 + forward.resistance);
        const long double gain = 4 * delivered * delivered * pad.ro1 / pad.ro2;
        // + 0 so that a loss of nothing is 0 dB and not -0 dB.
        analysis.lossDb = static_cast<double>(-decibelsPerPowerDecade * std::log10(gain)) + 0.0;
    }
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
    const NodeVolts solution = *solveDriven(pad, sourcePort, shortAmperes, loads, 2);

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
    const PortView forward = viewInto(pad, pad.port1, pad.port2, reference2);
    const PortView reverse = viewInto(pad, pad.port2, pad.port1, reference1);
    return SParameters{portFigures(forward.resistance, reference1).reflection,
                       transmission(reverse, reference2, reference1), transmission(forward, reference1, reference2),
                       portFigures(reverse.resistance, reference2).reflection};
}

} // namespace velkaro::rf
