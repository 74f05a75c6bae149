#pragma once
// Inside the engine: what makes a pair of terminations unusable for a type.

#include "rf/pad.hpp"

#include <optional>

namespace velkaro::rf {

// Why a pad of this type cannot sit between ro1 and ro2, or nothing.
std::optional<EngineError> terminationProblem(PadType type, double ro1, double ro2);

} // namespace velkaro::rf
