#include "export/number_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace velkaro::exports {

std::string exactNumber(double value)
{
    if (value == 0)
        return "0"; // never "-0": no tool reading these files needs the sign of a zero
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), written.ptr);
}

namespace {

constexpr int significantFigures = 4;

struct Prefix {
    int exponent; // of ten, a multiple of three
    std::string_view symbol;
};
constexpr std::array<Prefix, 9> prefixes{
    {{-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}, {3, "k"}, {6, "M"}, {9, "G"}, {12, "T"}}};

// The figures of `mantissa` to `decimals` places, trailing zeros and a
// trailing point dropped.
std::string trimmedFixed(double mantissa, int decimals)
{
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, mantissa);
    std::string figures(text.data());
    if (figures.find('.') != std::string::npos) {
        while (figures.back() == '0')
            figures.pop_back();
        if (figures.back() == '.')
            figures.pop_back();
    }
    return figures;
}

// The power of ten of the first significant figure of |value| once rounded
// to the significant figures: 999.96 rounds to 1000, so 3, not 2.
int leadingExponent(double magnitude)
{
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    const double rounded = std::round(magnitude / std::pow(10.0, exponent - significantFigures + 1));
    return rounded >= std::pow(10.0, significantFigures) ? exponent + 1 : exponent;
}

// The prefix's power of ten: a multiple of three, except that values from
// 0.001 to 999.9 keep no prefix at all (0.9 ohm, not 900 milliohm).
int prefixExponent(int leading)
{
    constexpr int smallestUnprefixed = -3;
    if (leading >= smallestUnprefixed && leading < 3)
        return 0;
    return leading >= 0 ? leading / 3 * 3 : -((-leading + 2) / 3 * 3);
}

} // namespace

std::string engineeringNumber(double value, const std::string& unit)
{
    if (value == 0)
        return "0 " + unit;
    if (!std::isfinite(value))
        return std::string(value > 0 ? "∞ " : "-∞ ") + unit;
    const double magnitude = std::fabs(value);
    const int leading = leadingExponent(magnitude);
    const int exponent = std::clamp(prefixExponent(leading), prefixes.front().exponent, prefixes.back().exponent);
    const Prefix& prefix = prefixes[static_cast<std::size_t>((exponent - prefixes.front().exponent) / 3)];
    const double mantissa = magnitude / std::pow(10.0, exponent);
    const int decimals = std::max(0, significantFigures - 1 - (leading - exponent));
    return std::string(value < 0 ? "-" : "") + trimmedFixed(mantissa, decimals) + " " + std::string(prefix.symbol) +
        unit;
}

} // namespace velkaro::exports
