// Where each type's resistors sit: the nodes of its circuit, its two ports,
// and its resistors by name and role in the documented order. Building a pad
// from values is the same for every type once this table is known.

#include "rf/topology.hpp"

#include "rf/messages.hpp"

namespace velkaro::rf {

namespace {

struct Placement {
    std::string_view name;
    std::string_view role;
    Node from;
    Node to;
};

// Unbalanced pads: node 0 is the ground shared by both ports.
namespace t_nodes {
constexpr Node ground = 0, port1 = 1, centre = 2, port2 = 3;
}
namespace pi_nodes {
constexpr Node ground = 0, port1 = 1, port2 = 2;
}
namespace bridged_nodes {
constexpr Node ground = 0, port1 = 1, port2 = 2, centre = 3;
}
// Balanced pads: node 0 is the lower terminal of port 1, and port 2 floats
// on the pad's other side.
namespace h_nodes {
constexpr Node port1Lower = 0, port1Upper = 1, centreUpper = 2, centreLower = 3, port2Upper = 4, port2Lower = 5;
}
namespace o_nodes {
constexpr Node port1Lower = 0, port1Upper = 1, port2Upper = 2, port2Lower = 3;
}

struct Layout {
    std::vector<std::string> nodeNames;
    Port port1;
    Port port2;
    std::vector<Placement> placements;
};

Layout tLayout()
{
    using namespace t_nodes;
    return {{"ground", "port1", "centre", "port2"},
            {port1, ground},
            {port2, ground},
            {{"Rt1", "series, port 1", port1, centre},
             {"Rt2", "series, port 2", centre, port2},
             {"Rt3", "shunt", centre, ground}}};
}

Layout piLayout()
{
    using namespace pi_nodes;
    return {{"ground", "port1", "port2"},
            {port1, ground},
            {port2, ground},
            {{"Rp1", "shunt, port 1", port1, ground},
             {"Rp2", "shunt, port 2", port2, ground},
             {"Rp3", "series", port1, port2}}};
}

Layout hLayout()
{
    using namespace h_nodes;
    return {{"port1_lower", "port1_upper", "centre_upper", "centre_lower", "port2_upper", "port2_lower"},
            {port1Upper, port1Lower},
            {port2Upper, port2Lower},
            {{"Rt1a", "series, port 1, upper leg", port1Upper, centreUpper},
             {"Rt1b", "series, port 1, lower leg", port1Lower, centreLower},
             {"Rt2a", "series, port 2, upper leg", centreUpper, port2Upper},
             {"Rt2b", "series, port 2, lower leg", centreLower, port2Lower},
             {"Rt3", "shunt", centreUpper, centreLower}}};
}

Layout oLayout()
{
    using namespace o_nodes;
    return {{"port1_lower", "port1_upper", "port2_upper", "port2_lower"},
            {port1Upper, port1Lower},
            {port2Upper, port2Lower},
            {{"Rp1", "shunt, port 1", port1Upper, port1Lower},
             {"Rp2", "shunt, port 2", port2Upper, port2Lower},
             {"Rp3a", "series, upper leg", port1Upper, port2Upper},
             {"Rp3b", "series, lower leg", port1Lower, port2Lower}}};
}

Layout bridgedTLayout()
{
    using namespace bridged_nodes;
    return {{"ground", "port1", "port2", "centre"},
            {port1, ground},
            {port2, ground},
            {{"Rb1", "arm, port 1", port1, centre},
             {"Rb2", "arm, port 2", centre, port2},
             {"Rb3", "bridge", port1, port2},
             {"Rb4", "shunt", centre, ground}}};
}

// The series arm is on the side of the larger termination, the shunt arm
// across the port of the smaller one.
Layout lLayout(double ro1, double ro2)
{
    using namespace pi_nodes;
    const bool largerAtPort1 = ro1 > ro2;
    const Node shuntNode = largerAtPort1 ? port2 : port1;
    return {{"ground", "port1", "port2"},
            {port1, ground},
            {port2, ground},
            {{"Rl1", largerAtPort1 ? "series, port 1" : "series, port 2", port1, port2},
             {"Rl2", largerAtPort1 ? "shunt, port 2" : "shunt, port 1", shuntNode, ground}}};
}

// Each layout is built once: a sweep makes a million pads from them.
const Layout& layoutOf(PadType type, double ro1, double ro2)
{
    static const Layout t = tLayout(), pi = piLayout(), h = hLayout(), o = oLayout(), bridgedT = bridgedTLayout();
    static const Layout lLargerAtPort1 = lLayout(2, 1), lLargerAtPort2 = lLayout(1, 2);
    switch (type) {
    case PadType::T: return t;
    case PadType::Pi: return pi;
    case PadType::H: return h;
    case PadType::O: return o;
    case PadType::BridgedT: return bridgedT;
    case PadType::L: return ro1 > ro2 ? lLargerAtPort1 : lLargerAtPort2;
    }
    return t;
}

// 0 is a short and +infinity an open arm; a negative value or a NaN is no resistor.
bool isResistance(double value) { return value >= 0; }

} // namespace

std::string_view padTypeName(PadType type)
{
    switch (type) {
    case PadType::T: return "t";
    case PadType::Pi: return "pi";
    case PadType::H: return "h";
    case PadType::O: return "o";
    case PadType::BridgedT: return "bridged-t";
    case PadType::L: return "l";
    }
    return "t";
}

std::string_view padTitle(PadType type, TitleLength length)
{
    const auto titled = [length](std::string_view full, std::string_view shortTitle) {
        return length == TitleLength::Full ? full : shortTitle;
    };
    switch (type) {
    case PadType::T: return "T pad";
    case PadType::Pi: return "Pi pad";
    case PadType::H: return titled("H pad (balanced T)", "H pad");
    case PadType::O: return titled("O pad (balanced Pi)", "O pad");
    case PadType::BridgedT: return "bridged T pad";
    case PadType::L: return titled("L pad (minimum loss)", "L pad");
    }
    return "pad";
}

std::optional<EngineError> terminationsProblem(double ro1, double ro2)
{
    if (!isPositiveFinite(ro1))
        return EngineError{"termination Ro1 = " + formatForMessage(ro1) + " ohm is not a positive finite number"};
    if (!isPositiveFinite(ro2))
        return EngineError{"termination Ro2 = " + formatForMessage(ro2) + " ohm is not a positive finite number"};
    return std::nullopt;
}

std::optional<EngineError> terminationProblem(PadType type, double ro1, double ro2)
{
    if (auto problem = terminationsProblem(ro1, ro2))
        return problem;
    if (type == PadType::BridgedT && ro1 != ro2)
        return EngineError{"a bridged T needs equal terminations, not " + describeTerminations(ro1, ro2)};
    if (type == PadType::L && ro1 == ro2)
        return EngineError{"an L pad needs unequal terminations, not " + describeTerminations(ro1, ro2)};
    return std::nullopt;
}

std::vector<std::string> resistorOrder(PadType type)
{
    // The names do not depend on the terminations, only the L pad's roles do.
    std::vector<std::string> names;
    for (const Placement& placement : layoutOf(type, 2, 1).placements)
        names.emplace_back(placement.name);
    return names;
}

Result<Pad> makePad(PadType type, double ro1, double ro2, const std::vector<double>& ohms)
{
    if (auto problem = terminationProblem(type, ro1, ro2))
        return *problem;
    const Layout& layout = layoutOf(type, ro1, ro2);
    if (ohms.size() != layout.placements.size())
        return EngineError{"a " + std::string(padTypeName(type)) + " pad has " +
                           std::to_string(layout.placements.size()) + " resistors, not " +
                           std::to_string(ohms.size())};
    Pad pad{type, ro1, ro2, layout.port1, layout.port2, layout.nodeNames, {}};
    pad.resistors.reserve(ohms.size());
    for (std::size_t i = 0; i < ohms.size(); ++i) {
        const Placement& placement = layout.placements[i];
        if (!isResistance(ohms[i]))
            return EngineError{std::string(placement.name) + " = " + formatForMessage(ohms[i]) +
                               " ohm is not a resistance (0 for a short, open for none)"};
        pad.resistors.push_back(
            {std::string(placement.name), std::string(placement.role), placement.from, placement.to, ohms[i]});
    }
    return pad;
}

} // namespace velkaro::rf
