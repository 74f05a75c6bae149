// The nodal solution. Shorts (0 ohm) join their nodes into one before the
// matrix is built, open arms add nothing, and a part of the circuit that no
// conducting path joins to the reference is held at 0 V at one of its nodes
// (no driven current leaves it, so its own differences are still right).
//
// The elimination keeps the structure of a resistive network: each node has
// its conductances to the other nodes (all positive) and to the reference,
// and the diagonal is always their sum rather than a running difference. A
// current driven in at one node and out at the reference then makes every
// potential positive and every step adds positive numbers: nothing cancels,
// and a 120 dB pad's microvolts keep their digits as its volts do. The
// arithmetic is double-double so that a balanced pad, whose port 2 voltage
// is the difference of two node potentials, keeps them too.

#include "rf/nodal_solution.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace velkaro::rf {

namespace {

using Siemens = DoubleDouble;

// Nodes joined by shorts or by conducting paths, with the smallest node of
// each set as its representative.
class NodeSets {
public:
    explicit NodeSets(int count) { std::iota(parent_.begin(), parent_.begin() + count, 0); }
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

// In units of 1 / ohmUnit siemens.
Siemens conductance(double ohm, double ohmUnit) { return reciprocal(ohm / ohmUnit); }

// Two drives, one at each port, are all any use here needs.
constexpr int maximumDrives = 2;

// The conductance network between the unknown nodes (the nodes left after
// shorts are joined, the reference set removed).
// Only the first `size` rows and columns are used, and only they are cleared:
// the solution runs twice for every analysis of a sweep.
struct Network {
    int size = 0;
    std::array<std::array<Siemens, maximumNodes>, maximumNodes> between; // off-diagonal, positive
    std::array<Siemens, maximumNodes> toReference;
    int driveCount = 0;
    std::array<std::array<Volts, maximumNodes>, maximumDrives> injected; // per drive, per node

    void clear()
    {
        for (int i = 0; i < size; ++i) {
            std::fill_n(between[i].begin(), size, Siemens{0});
            toReference[i] = 0;
        }
        for (int d = 0; d < driveCount; ++d)
            std::fill_n(injected[d].begin(), size, Volts{0});
    }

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

    // Eliminates the nodes in order, then substitutes back for each drive.
    // Each node's diagonal is taken over the nodes not yet eliminated.
    void solve(std::array<std::array<Volts, maximumNodes>, maximumDrives>& volts)
    {
        std::array<Siemens, maximumNodes> inversePivot;
        for (int k = 0; k < size; ++k) {
            inversePivot[k] = reciprocal(diagonal(k, k + 1));
            for (int i = k + 1; i < size; ++i) {
                if (between[i][k].hi == 0)
                    continue;
                const Siemens share = between[i][k] * inversePivot[k];
                if (toReference[k].hi != 0)
                    toReference[i] += share * toReference[k];
                for (int d = 0; d < driveCount; ++d)
                    if (injected[d][k].hi != 0)
                        injected[d][i] += share * injected[d][k];
                for (int j = k + 1; j < size; ++j)
                    if (j != i && between[k][j].hi != 0)
                        between[i][j] += share * between[k][j];
            }
        }
        for (int d = 0; d < driveCount; ++d) {
            for (int k = size - 1; k >= 0; --k) {
                Volts sum = injected[d][k];
                for (int j = k + 1; j < size; ++j)
                    if (between[k][j].hi != 0)
                        sum += between[k][j] * volts[d][j];
                volts[d][k] = sum * inversePivot[k];
            }
        }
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

double ohmUnitNear(double ohm1, double ohm2) { return std::ldexp(1.0, (std::ilogb(ohm1) + std::ilogb(ohm2)) / 2); }

void solveDriven(const Pad& pad, const PortLoad* loads, int loadCount, const Drive* drives, int driveCount,
    double ohmUnit, NodeVolts* solutions)
{
    const int nodeCount = static_cast<int>(pad.nodeNames.size());

    NodeSets shorted(nodeCount);
    for (const Resistor& resistor : pad.resistors)
        if (resistor.ohm == 0)
            shorted.join(resistor.from, resistor.to);

    NodeSets connected = shorted;
    for (const Resistor& resistor : pad.resistors)
        if (conducts(resistor.ohm))
            connected.join(resistor.from, resistor.to);
    for (int i = 0; i < loadCount; ++i)
        connected.join(loads[i].port.plus, loads[i].port.minus);

    // At 0 V: node 0 with what is shorted to it, and in each part of the
    // circuit that nothing joins to node 0, its first node with what is
    // shorted to that.
    const int referenceRoot = shorted.find(reference);
    const int referencePart = connected.find(reference);
    std::array<int, maximumNodes> heldRootOfPart;
    heldRootOfPart.fill(-1);
    for (int node = 0; node < nodeCount; ++node)
        if (const int part = connected.find(node); part != referencePart && heldRootOfPart[part] < 0)
            heldRootOfPart[part] = shorted.find(node);

    std::array<int, maximumNodes> unknownOf;
    std::array<int, maximumNodes> unknownOfRoot;
    unknownOfRoot.fill(-1);
    Network network;
    for (int node = 0; node < nodeCount; ++node) {
        const int root = shorted.find(node);
        const int part = connected.find(node);
        if (root == referenceRoot || (part != referencePart && root == heldRootOfPart[part])) {
            unknownOf[node] = -1;
            continue;
        }
        if (unknownOfRoot[root] < 0)
            unknownOfRoot[root] = network.size++;
        unknownOf[node] = unknownOfRoot[root];
    }

    network.driveCount = driveCount;
    network.clear();
    for (const Resistor& resistor : pad.resistors)
        if (conducts(resistor.ohm))
            network.connect(unknownOf[resistor.from], unknownOf[resistor.to], conductance(resistor.ohm, ohmUnit));
    for (int i = 0; i < loadCount; ++i)
        network.connect(
            unknownOf[loads[i].port.plus], unknownOf[loads[i].port.minus], conductance(loads[i].ohm, ohmUnit));
    for (int d = 0; d < driveCount; ++d) {
        if (const int entry = unknownOf[drives[d].port.plus]; entry >= 0)
            network.injected[d][entry] += drives[d].amperes;
        if (const int exit = unknownOf[drives[d].port.minus]; exit >= 0)
            network.injected[d][exit] -= drives[d].amperes;
    }

    std::array<std::array<Volts, maximumNodes>, maximumDrives> unknownVolts;
    network.solve(unknownVolts);
    for (int d = 0; d < driveCount; ++d)
        for (int node = 0; node < nodeCount; ++node)
            solutions[d].volts[node] = unknownOf[node] < 0 ? 0 : unknownVolts[d][unknownOf[node]];
}

} // namespace velkaro::rf
