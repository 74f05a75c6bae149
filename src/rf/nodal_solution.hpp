#pragma once
// Inside the engine: the pad's circuit solved on its nodal matrix, with
// terminations across its ports and a current driven into one of them. Any
// topology of resistors between numbered nodes goes through here; no type
// has algebra of its own.

#include "rf/pad.hpp"

#include <array>
#include <optional>

namespace velkaro::rf {

// Enough for every type here and room for more; a pad with more nodes is refused.
inline constexpr int maximumNodes = 12;

using Volts = long double;

// A resistor across a port from outside the pad: a termination or a source's
// own resistance.
struct PortLoad {
    Port port;
    double ohm;
};

// The potential of every node of the pad, relative to the minus terminal of
// the driven port.
struct NodeVolts {
    std::array<Volts, maximumNodes> volts{};
    Volts across(Port port) const { return volts[port.plus] - volts[port.minus]; }
};

// Why the pad cannot be solved (a node out of range, too many nodes, a
// resistance that is negative or not a number), or nothing.
std::optional<EngineError> circuitProblem(const Pad& pad);

// The node potentials with `amperes` driven into `driven` (in at plus, out at
// minus) and the loads in place; nothing when no current can flow between
// the driven port's terminals (the port is open). The pad must have passed
// circuitProblem.
std::optional<NodeVolts> solveDriven(const Pad& pad, Port driven, Volts amperes, const PortLoad* loads,
                                     int loadCount);

} // namespace velkaro::rf
