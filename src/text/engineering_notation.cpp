#include "text/engineering_notation.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velkaro::text {

namespace {

struct Prefix {
    int exponent; // of ten, a multiple of three
    std::string_view symbol;
};

constexpr int microExponent = -6;
constexpr double firstPrefixedValue = 1000;
// Beyond these the prefixes no longer help: a thousand T and more, or less
// than a thousandth of a p, is written in scientific notation.
constexpr double thousandTera = 1e15;
constexpr double thousandthPico = 1e-15;

// From the largest down; the micro sign comes from the style.
constexpr std::array<Prefix, 9> prefixes{
    {{12, "T"}, {9, "G"}, {6, "M"}, {3, "k"}, {0, ""}, {-3, "m"}, {microExponent, ""}, {-9, "n"}, {-12, "p"}}};

// The prefix for a magnitude already rounded to the style's figures: none
// in the style's band, else the largest that keeps at least 1 before the
// point, and p for anything smaller.
const Prefix& prefixFor(double rounded, const EngineeringStyle& style)
{
    if (rounded >= style.smallestWithoutPrefix && rounded < firstPrefixedValue)
        return prefixes[4];
    for (const Prefix& prefix : prefixes)
        if (rounded >= std::pow(10.0, prefix.exponent))
            return prefix;
    return prefixes.back();
}

std::string joined(std::string number, std::string_view prefix, std::string_view unit)
{
    if (!prefix.empty() || !unit.empty()) {
        number += ' ';
        number.append(prefix);
        number.append(unit);
    }
    return number;
}

} // namespace

std::string withSignificantFigures(double value, int figures)
{
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%.*g", figures, value);
    return text.data();
}

std::string engineeringNotation(double value, std::string_view unit, const EngineeringStyle& style)
{
    if (value == 0)
        return joined("0", "", unit);
    // The prefix is chosen on the value as it will be rounded, so that
    // 999.996 becomes "1 k" and not "1000".
    const double rounded =
        std::strtod(withSignificantFigures(std::fabs(value), style.significantFigures).c_str(), nullptr);
    if (rounded >= thousandTera || rounded < thousandthPico)
        return joined(withSignificantFigures(value, style.significantFigures), "", unit);
    const Prefix& prefix = prefixFor(rounded, style);
    const std::string_view symbol = prefix.exponent == microExponent ? style.microSign : prefix.symbol;
    const double figures = value / std::pow(10.0, prefix.exponent);
    return joined(withSignificantFigures(figures, style.significantFigures), symbol, unit);
}

} // namespace velkaro::text
