#include "export/number_text.hpp"

#include "text/engineering_notation.hpp"
#include "text/shortest_number.hpp"

#include <array>
#include <cmath>

namespace velkaro::exports {

namespace {

// Four figures, the micro sign, and no prefix from 0.001 up to 999.9
// (0.9 ohm, not 900 milliohm).
constexpr int significantFigures = 4;
constexpr double smallestWithoutPrefix = 0.001;
constexpr text::EngineeringStyle style{significantFigures, "µ", smallestWithoutPrefix};

} // namespace

std::string exactNumber(double value)
{
    if (value == 0)
        return "0"; // never "-0": no tool reading these files needs the sign of a zero
    std::array<char, text::longestShortestNumber> digits{};
    return std::string(digits.data(), text::writeShortest(digits.data(), value));
}

std::string engineeringNumber(double value, const std::string& unit)
{
    if (!std::isfinite(value))
        return std::string(value > 0 ? "∞ " : "-∞ ") + unit;
    return text::engineeringNotation(value, unit, style);
}

} // namespace velkaro::exports
