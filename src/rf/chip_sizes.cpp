#include "rf/chip_sizes.hpp"

#include <array>

namespace velkaro::rf {

namespace {

constexpr std::array<ChipSize, 6> sizes = {{
    {"0402", 1.0 / 16},
    {"0603", 1.0 / 10},
    {"0805", 1.0 / 8},
    {"1206", 1.0 / 4},
    {"2010", 3.0 / 4},
    {"2512", 1.0},
}};

} // namespace

std::span<const ChipSize> chipSizes() { return sizes; }

std::optional<ChipSize> findChipSize(std::string_view name)
{
    for (const ChipSize& size : sizes)
        if (size.name == name)
            return size;
    return std::nullopt;
}

std::optional<ChipSize> smallestChipFor(double watts, double derating, std::span<const ChipSize> allowed)
{
    std::optional<ChipSize> best;
    for (const ChipSize& size : allowed)
        if (size.ratedWatts * derating >= watts && (!best || size.ratedWatts < best->ratedWatts))
            best = size;
    return best;
}

} // namespace velkaro::rf
