// The nodal solution. Shorts (0 ohm) join their nodes into one before the
// matrix is built, open arms add nothing, and a part of the circuit that no
// conducting path joins to the driven port's minus terminal is held at its
// potential (no current flows into it, so any potential would do).
//
// The elimination keeps the structure of a resistive network: each node has
// its conductances to the other nodes (all positive) and to the reference,
// and the diagonal is always their sum rather than a running difference. The
// driven current enters one node and leaves at the reference, so every
// potential is positive and every step adds positive numbers: nothing
// cancels, and a 120 dB pad's microvolts keep their digits as its volts do.
// The arithmetic is long double so that a balanced pad, whose port 2 voltage
// is the difference of two node potentials, keeps them too.

#include "rf/nodal_solution.hpp"

#include <numeric>
#include <string>

namespace velkaro::rf {

namespace {

using Siemens = long double;

// Nodes joined by shorts or by conducting paths, with the smallest node of
// each set as its representative.
class NodeSets {
public:
    explicit NodeSets(int count)
    {
        std::iota(parent_.begin(), parent_.begin() + count, 0);
    }
    int find(int node)
    {
        while (parent_[node] != node)
            node = parent_[node] = parent_[parent_[node]];
        return node;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }

private:
    std::array<int, maximumNodes> parent_{};
};

bool conducts(double ohm) { return ohm > 0 && ohm < open; }

// The conductance network between the unknown nodes (the nodes left after
// shorts are joined, the reference set removed).
struct Network {
    int size = 0;
    std::array<std::array<Siemens, maximumNodes>, maximumNodes> between{}; // off-diagonal, positive
    std::array<Siemens, maximumNodes> toReference{};
    std::array<Volts, maximumNodes> injected{};

    void connect(int a, int b, Siemens conductance)
    {
        if (a == b)
            return;
        if (a < 0) {
            toReference[b] += conductance;
        } else if (b < 0) {
            toReference[a] += conductance;
        } else {
            between[a][b] += conductance;
            between[b][a] += conductance;
        }
    }

    Siemens diagonal(int node, int from) const
    {
        Siemens sum = toReference[node];
        for (int other = from; other < size; ++other)
            if (other != node)
                sum += between[node][other];
        return sum;
    }

    // Eliminates the nodes in order, then substitutes back. Each node's
    // diagonal is taken over the nodes not yet eliminated.
    std::array<Volts, maximumNodes> solve()
    {
        std::array<Siemens, maximumNodes> pivot{};
        for (int k = 0; k < size; ++k) {
            pivot[k] = diagonal(k, k + 1);
            for (int i = k + 1; i < size; ++i) {
                const Siemens share = between[i][k] / pivot[k];
                if (share == 0)
                    continue;
                toReference[i] += share * toReference[k];
                injected[i] += share * injected[k];
                for (int j = k + 1; j < size; ++j)
                    if (j != i)
                        between[i][j] += share * between[k][j];
            }
        }
        std::array<Volts, maximumNodes> volts{};
        for (int k = size - 1; k >= 0; --k) {
            Volts sum = injected[k];
            for (int j = k + 1; j < size; ++j)
                sum += between[k][j] * volts[j];
            volts[k] = sum / pivot[k];
        }
        return volts;
    }
};

} // namespace

std::optional<EngineError> circuitProblem(const Pad& pad)
{
    const int nodeCount = static_cast<int>(pad.nodeNames.size());
    if (nodeCount < 1 || nodeCount > maximumNodes)
        return EngineError{"a pad of " + std::to_string(nodeCount) + " nodes cannot be solved (at most " +
                           std::to_string(maximumNodes) + ")"};
    const auto inRange = [nodeCount](Node node) { return node >= 0 && node < nodeCount; };
    for (const Port& port : {pad.port1, pad.port2})
        if (!inRange(port.plus) || !inRange(port.minus))
            return EngineError{"a port of the pad names a node it does not have"};
    for (const Resistor& resistor : pad.resistors) {
        if (!inRange(resistor.from) || !inRange(resistor.to))
            return EngineError{resistor.name + " names a node the pad does not have"};
        if (!(resistor.ohm >= 0))
            return EngineError{resistor.name + " is not a resistance (0 for a short, open for none)"};
    }
    return std::nullopt;
}

std::optional<NodeVolts> solveDriven(const Pad& pad, Port driven, Volts amperes, const PortLoad* loads, int loadCount)
{
    const int nodeCount = static_cast<int>(pad.nodeNames.size());

    NodeSets shorted(nodeCount);
    for (const Resistor& resistor : pad.resistors)
        if (resistor.ohm == 0)
            shorted.join(resistor.from, resistor.to);
    for (int i = 0; i < loadCount; ++i)
        if (loads[i].ohm == 0)
            shorted.join(loads[i].port.plus, loads[i].port.minus);

    NodeSets connected = shorted;
    for (const Resistor& resistor : pad.resistors)
        if (conducts(resistor.ohm))
            connected.join(resistor.from, resistor.to);
    for (int i = 0; i < loadCount; ++i)
        if (conducts(loads[i].ohm))
            connected.join(loads[i].port.plus, loads[i].port.minus);
    if (connected.find(driven.plus) != connected.find(driven.minus))
        return std::nullopt;

    // The reference set: the driven minus terminal, what is shorted to it, and
    // every part of the circuit not joined to it (held at 0 V).
    const int referenceRoot = shorted.find(driven.minus);
    const int drivenRoot = connected.find(driven.minus);
    std::array<int, maximumNodes> unknownOf{};
    std::array<int, maximumNodes> unknownOfRoot{};
    unknownOfRoot.fill(-1);
    Network network;
    for (int node = 0; node < nodeCount; ++node) {
        const int root = shorted.find(node);
        if (root == referenceRoot || connected.find(node) != drivenRoot) {
            unknownOf[node] = -1;
            continue;
        }
        if (unknownOfRoot[root] < 0)
            unknownOfRoot[root] = network.size++;
        unknownOf[node] = unknownOfRoot[root];
    }

    for (const Resistor& resistor : pad.resistors)
        if (conducts(resistor.ohm))
            network.connect(unknownOf[resistor.from], unknownOf[resistor.to], 1 / static_cast<Siemens>(resistor.ohm));
    for (int i = 0; i < loadCount; ++i)
        if (conducts(loads[i].ohm))
            network.connect(unknownOf[loads[i].port.plus], unknownOf[loads[i].port.minus],
                            1 / static_cast<Siemens>(loads[i].ohm));
    if (const int entry = unknownOf[driven.plus]; entry >= 0)
        network.injected[entry] += amperes;

    const std::array<Volts, maximumNodes> unknownVolts = network.solve();
    NodeVolts result;
    for (int node = 0; node < nodeCount; ++node)
        result.volts[node] = unknownOf[node] < 0 ? 0 : unknownVolts[unknownOf[node]];
    return result;
}

} // namespace velkaro::rf
