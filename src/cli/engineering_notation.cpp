#include "cli/engineering_notation.hpp"

#include "text/engineering_notation.hpp"

#include <cmath>

namespace velkaro::cli {

namespace {

// Five figures, ASCII only, and a prefix from 1000 up or below 1.
constexpr int significantFigures = 5;
constexpr text::EngineeringStyle style{significantFigures, "u", 1};

std::string joined(std::string number, std::string_view unit)
{
    if (!unit.empty()) {
        number += ' ';
        number.append(unit);
    }
    return number;
}

} // namespace

std::string withPrefix(double value, std::string_view unit)
{
    if (std::isinf(value))
        return value > 0 ? "open" : "-inf";
    return text::engineeringNotation(value, unit, style);
}

std::string plain(double value, std::string_view unit)
{
    if (std::isinf(value))
        return joined(value > 0 ? "inf" : "-inf", unit);
    return joined(text::withSignificantFigures(value, significantFigures), unit);
}

} // namespace velkaro::cli
