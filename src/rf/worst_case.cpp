#include "rf/worst_case.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velkaro::rf {

Range magnitudeRange(const Extremes& reflection)
{
    const double largest = std::max(std::fabs(reflection.low), std::fabs(reflection.high));
    const bool crossesMatch = reflection.low <= 0 && reflection.high >= 0;
    const double smallest = crossesMatch ? 0 : std::min(std::fabs(reflection.low), std::fabs(reflection.high));
    return {smallest, largest};
}

Result<WorstCase> worstCase(PadType type, double ro1, double ro2, std::span<const double> ohms, double tolerance)
{
    Extremes ri1, ri2, reflection1, reflection2, lossRatio;
    std::vector<double> corner(ohms.size());
    std::size_t corners = std::size_t{1} << ohms.size();
    for (std::size_t which = 0; which < corners; ++which) {
        for (std::size_t arm = 0; arm < ohms.size(); ++arm) {
            double deviation = (which >> arm) & 1 ? tolerance : -tolerance;
            corner[arm] = ohms[arm] * (1 + deviation);
        }
        Result<PadFigures> figures = padFigures(type, ro1, ro2, corner);
        if (!figures)
            return figures.error();
        ri1.take(figures->ri1);
        ri2.take(figures->ri2);
        reflection1.take(signedReflection(figures->ri1, ro1));
        reflection2.take(signedReflection(figures->ri2, ro2));
        lossRatio.take(figures->lossRatio);
    }
    return WorstCase{{ri1.low, ri1.high},
                     {ri2.low, ri2.high},
                     magnitudeRange(reflection1),
                     magnitudeRange(reflection2),
                     {lossRatio.low, lossRatio.high}};
}

} // namespace velkaro::rf
