#pragma once
// Inside the engine: what makes a pair of terminations unusable for a type.

#include "rf/pad.hpp"

#include <optional>

namespace velkaro::rf {

// A resistance that is neither a short, nor open, nor not a number.
inline bool isPositiveFinite(double value) { return value > 0 && value < open; }

// Why ro1 or ro2 cannot terminate any pad (it is not a positive finite
// number), or nothing.
std::optional<EngineError> terminationsProblem(double ro1, double ro2);

// Why a pad of this type cannot sit between ro1 and ro2, or nothing.
std::optional<EngineError> terminationProblem(PadType type, double ro1, double ro2);

} // namespace velkaro::rf
