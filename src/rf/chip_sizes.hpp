#pragma once
// Common thick-film chip resistor sizes and their usual continuous power
// ratings (at 70 degrees C ambient), and the choice of the smallest size that
// carries a given power once derated.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velkaro::rf {

struct ChipSize {
    std::string_view name; // the inch code: "0402"
    double ratedWatts;
};

// Smallest first.
std::span<const ChipSize> chipSizes();

std::optional<ChipSize> findChipSize(std::string_view name);

// The derating used when none is given: a part runs at no more than half
// its rated power.
inline constexpr double defaultDerating = 0.5;

// The smallest of `allowed` (in the order of chipSizes) whose rating times
// `derating` (0 < derating <= 1) is at least `watts`; nothing when none is.
std::optional<ChipSize> smallestChipFor(double watts, double derating, std::span<const ChipSize> allowed);

} // namespace velkaro::rf
