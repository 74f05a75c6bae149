#pragma once
// The three figures a built pad is judged by, the resistance seen into each
// port and the ratio of the power available from the source to the power
// delivered to the load, worked out fast enough for millions of builds a
// second. Each type has its closed form (the T, H and L share the T's, the
// Pi and O the Pi's, the bridged T eliminates its middle node); the tests
// hold every one against the engine's nodal analysis. Arms that are not a
// positive finite number (a short or an open) go to the nodal analysis.

#include "rf/pad.hpp"

#include <array>
#include <span>

namespace velkaro::rf {

struct PadFigures {
    double ri1; // ohm
    double ri2; // ohm
    double lossRatio; // available over delivered power, >= 1; +infinity when nothing arrives
};

// |Ri - Ro| / (Ri + Ro); 1 for an open port.
double reflectionMagnitude(double ri, double ro);

// The most resistors any type has (the H pad's five).
inline constexpr std::size_t maxResistors = 5;

// The figures of a pad of the type between ro1 and ro2 with these resistors
// (in the type's order), every one positive and finite.
PadFigures closedFormFigures(PadType type, double ro1, double ro2, std::span<const double> ohms);

// Any pad, shorts and opens too: the closed form when it applies, else the
// engine. A pad the engine refuses gives nothing.
Result<PadFigures> padFigures(PadType type, double ro1, double ro2, std::span<const double> ohms);

} // namespace velkaro::rf
