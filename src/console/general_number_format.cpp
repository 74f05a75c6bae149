/*
 * Rounds the value to seven significant digits, strips trailing zeros and picks plain or
 * E-notation from where the point falls relative to the digits left.
 */
#include "console/general_number_format.hpp"

#include <cmath>

#include "console/decimal_digits.hpp"

namespace velkaro {

namespace {

constexpr int kSignificantDigits = 7;

} // namespace

std::string formatGeneralNumber(float value)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-INF" : "INF";
    }
    if (value == 0.0f) {
        return "0";
    }
    const DecimalDigits rounded = roundToSignificantDigits(value, kSignificantDigits);
    std::string digits = rounded.digits;
    // Zero has already returned, so the first digit is nonzero and at least one digit survives.
    digits.erase(digits.find_last_not_of('0') + 1);
    // value = d1...dn x 10^e; "lead" = n + e is how many digits precede the point.
    const int n = static_cast<int>(digits.size());
    // For 50 the digits are "5" and the exponent 1, so n = 1, e = 1 and lead = 2: one zero is
    // appended.
    const int e = rounded.exponent - (n - 1);
    const int lead = n + e;

    std::string text = value < 0.0f ? "-" : "";
    // 0.0000001 has e = -7 and stays plain; 0.00000015 has digits "15" and e = -8, so it becomes
    // "1.5E-07".
    if (e > kSignificantDigits || e < -kSignificantDigits || lead > kSignificantDigits) {
        text += digits.substr(0, 1);
        if (n > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += exponentText(lead - 1);
    } else if (lead > 0) {
        if (lead >= n) {
            text += digits + std::string(static_cast<std::size_t>(lead - n), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(lead));
            text += '.';
            text += digits.substr(static_cast<std::size_t>(lead));
        }
    } else {
        text += '.';
        text += std::string(static_cast<std::size_t>(-lead), '0');
        text += digits;
    }
    return text;
}

} // namespace velkaro
