#include "console/decimal_digits.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velkaro {

namespace {

// Every float is a dyadic fraction with at most 149 fractional and about 112
// significant decimal digits, so this many printed digits are exact: glibc
// prints the exact expansion rather than a binary approximation.
constexpr int kExactPrecision = 160;

std::string printExact(const char* format, double value)
{
    const int needed = std::snprintf(nullptr, 0, format, kExactPrecision, value);
    if (needed <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, kExactPrecision, value);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

// Adds one unit in the last place; true when the carry runs off the front.
bool incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string digitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    std::string part = from < text.size() ? text.substr(from, count) : std::string{};
    part.resize(count, '0');
    return part;
}

// The remaining digits are exact, so a first dropped digit of 5 or more means
// at least half a unit: rounding up then is half away from zero.
bool roundsUp(const std::string& text, std::size_t droppedAt)
{
    return droppedAt < text.size() && text[droppedAt] >= '5';
}

} // namespace

DecimalDigits roundToSignificantDigits(float magnitude, int count)
{
    const std::size_t wanted = static_cast<std::size_t>(count < 1 ? 1 : count);
    const double exact = std::fabs(static_cast<double>(magnitude));
    if (!std::isfinite(exact) || exact == 0.0) {
        return {std::string(wanted, '0'), 0};
    }
    const std::string text = printExact("%.*e", exact); // d.ddd...e+XX
    const std::size_t ePos = text.find('e');
    if (ePos == std::string::npos || ePos < 2) {
        return {std::string(wanted, '0'), 0};
    }
    const std::string mantissa = text.substr(0, 1) + text.substr(2, ePos - 2);
    int exponent = static_cast<int>(std::strtol(text.c_str() + ePos + 1, nullptr, 10));

    std::string kept = digitsAt(mantissa, 0, wanted);
    if (roundsUp(mantissa, wanted) && incrementDigits(kept)) {
        // Every digit carried over to 0 (999 to 000): the carry is a leading
        // 1, a decade up.
        kept.front() = '1';
        ++exponent;
    }
    return {kept, exponent};
}

FixedDigits roundToDecimals(float magnitude, int decimals)
{
    const std::size_t wanted = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    double exact = std::fabs(static_cast<double>(magnitude));
    if (!std::isfinite(exact)) {
        exact = 0.0;
    }
    const std::string text = printExact("%.*f", exact); // iii.fff...
    const std::size_t point = text.find('.');
    const std::string integerPart = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string{} : text.substr(point + 1);

    std::string kept = integerPart + digitsAt(fraction, 0, wanted);
    if (roundsUp(fraction, wanted) && incrementDigits(kept)) {
        kept.insert(kept.begin(), '1');
    }
    FixedDigits result;
    result.fractionDigits = kept.substr(kept.size() - wanted);
    result.integerDigits = kept.substr(0, kept.size() - wanted);
    const std::size_t firstNonZero = result.integerDigits.find_first_not_of('0');
    result.integerDigits.erase(0, firstNonZero == std::string::npos ? result.integerDigits.size() : firstNonZero);
    return result;
}

std::string exponentText(int power)
{
    std::string digits = std::to_string(std::abs(power));
    if (digits.size() < 2) {
        digits.insert(digits.begin(), '0');
    }
    return std::string("E") + (power < 0 ? '-' : '+') + digits;
}

} // namespace velkaro
