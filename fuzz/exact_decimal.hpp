#pragma once
// The exact decimal expansion of a float, worked out digit by digit from its
// bits (doubling or halving a decimal string), and rounding half away from
// zero on that expansion. It shares nothing with the program's own printing,
// which goes through the C library, so the two can check each other.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace velkaro::fuzzing {

// |value| = integer.fraction exactly; integer has no leading zeros (empty
// below 1), fraction no trailing zeros.
struct Expansion {
    std::string integer;
    std::string fraction;
};

inline void doubleDigits(std::string& digits)
{
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int d = (*it - '0') * 2 + carry;
        *it = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    if (carry)
        digits.insert(digits.begin(), '1');
}

// Halves integer.fraction; a decimal fraction halved needs at most one digit more.
inline void halveDigits(Expansion& x)
{
    std::string all = x.integer + x.fraction + "0";
    int remainder = 0;
    for (char& c : all) {
        const int d = remainder * 10 + (c - '0');
        c = static_cast<char>('0' + d / 2);
        remainder = d % 2;
    }
    x.integer = all.substr(0, x.integer.size());
    x.fraction = all.substr(x.integer.size());
    x.integer.erase(
        0, x.integer.find_first_not_of('0') == std::string::npos ? x.integer.size() : x.integer.find_first_not_of('0'));
    const std::size_t last = x.fraction.find_last_not_of('0');
    x.fraction.erase(last == std::string::npos ? 0 : last + 1);
}

// Finite values only.
inline Expansion expand(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t field = (bits >> 23) & 0xffu;
    std::uint32_t mantissa = bits & 0x7fffffu;
    int power; // |value| = mantissa x 2^power
    if (field == 0) {
        power = -149;
    } else {
        mantissa |= 0x800000u;
        power = static_cast<int>(field) - 150;
    }
    Expansion x;
    if (mantissa == 0)
        return x;
    x.integer = std::to_string(mantissa);
    for (; power > 0; --power)
        doubleDigits(x.integer);
    for (; power < 0; ++power)
        halveDigits(x);
    return x;
}

// How the dropped digits compare with half a unit of the last kept one.
inline int compareWithHalf(const std::string& dropped)
{
    if (dropped.empty() || dropped[0] < '5')
        return -1;
    if (dropped[0] > '5')
        return 1;
    return dropped.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
}

// Adds one in the last place; true when the carry runs off the front.
inline bool carryUp(std::string& digits)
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

// |value| rounded half away from zero to count significant digits:
// d1.d2...dcount x 10^exponent, d1 nonzero (value nonzero).
struct Significant {
    std::string digits;
    int exponent = 0;
};

inline Significant roundSignificant(const Expansion& x, std::size_t count)
{
    const std::string all = x.integer + x.fraction;
    const std::size_t first = all.find_first_not_of('0');
    Significant result;
    if (first == std::string::npos)
        return {std::string(count, '0'), 0};
    result.exponent = static_cast<int>(x.integer.size()) - static_cast<int>(first) - 1;
    const std::string significant = all.substr(first);
    result.digits = significant.substr(0, count);
    result.digits.resize(count, '0');
    const std::string dropped = significant.size() > count ? significant.substr(count) : std::string{};
    // Half or more goes up: at an exact half, away from zero.
    if (compareWithHalf(dropped) >= 0 && carryUp(result.digits)) {
        result.digits = "1" + std::string(count - 1, '0');
        ++result.exponent;
    }
    return result;
}

// |value| rounded half away from zero to a number of decimals; whole has no
// leading zeros (empty below 1).
struct Fixed {
    std::string whole;
    std::string fraction;
};

inline Fixed roundDecimals(const Expansion& x, std::size_t decimals)
{
    std::string kept = x.integer + x.fraction.substr(0, std::min(decimals, x.fraction.size()));
    kept.resize(x.integer.size() + decimals, '0');
    const std::string dropped = x.fraction.size() > decimals ? x.fraction.substr(decimals) : std::string{};
    if (compareWithHalf(dropped) >= 0 && carryUp(kept))
        kept.insert(kept.begin(), '1');
    Fixed result;
    result.fraction = kept.substr(kept.size() - decimals);
    result.whole = kept.substr(0, kept.size() - decimals);
    const std::size_t first = result.whole.find_first_not_of('0');
    result.whole.erase(0, first == std::string::npos ? result.whole.size() : first);
    return result;
}

} // namespace velkaro::fuzzing
