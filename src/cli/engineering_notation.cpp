#include "cli/engineering_notation.hpp"

#include <cmath>
#include <cstdio>

namespace velkaro::cli {

namespace {

constexpr int significantDigits = 5;

struct Prefix {
    int exponent;
    const char* symbol;
};
constexpr Prefix prefixes[] = {{12, "T"}, {9, "G"}, {6, "M"}, {3, "k"}, {0, ""}, {-3, "m"}, {-6, "u"}, {-9, "n"}, {-12, "p"}};

std::string significant(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return text;
}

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
    if (value == 0)
        return joined("0", unit);
    // The prefix is chosen on the value as it will be rounded, so that
    // 999.996 becomes "1 k" and not "1000".
    const double rounded = std::stod(significant(std::fabs(value)));
    for (const Prefix& prefix : prefixes) {
        const double scale = std::pow(10.0, prefix.exponent);
        if (rounded >= scale || prefix.exponent == prefixes[std::size(prefixes) - 1].exponent)
            return joined(significant(value / scale), std::string(prefix.symbol) + std::string(unit));
    }
    return joined(significant(value), unit);
}

std::string plain(double value, std::string_view unit)
{
    if (std::isinf(value))
        return joined(value > 0 ? "inf" : "-inf", unit);
    return joined(significant(value), unit);
}

} // namespace velkaro::cli
