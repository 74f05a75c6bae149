// The shortest digits come from the Dragonbox algorithm of the {fmt} library
// (its dragonbox::to_decimal, which {fmt} itself formats with), some three
// times faster than std::to_chars finds the same digits; they are then laid
// out as std::to_chars lays them out. Where {fmt} is not at hand (the page's
// build), and for the few doubles that std::to_chars writes with digits
// beyond the shortest (a whole number from 2^53 up, written in full when
// that is shorter than its exponent form), std::to_chars itself writes them.

#include "text/shortest_number.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define VELKARO_SHORTEST_DIGITS_FROM_FMT 1
#endif

namespace velkaro::text {

namespace {

char* writeByTheLibrary(char* first, double value)
{
    return std::to_chars(first, first + longestShortestNumber, value).ptr;
}

#if defined(VELKARO_SHORTEST_DIGITS_FROM_FMT)

// The smallest whole number std::to_chars may write with more digits than
// the shortest.
constexpr double firstInexactWhole = 0x1p53;
constexpr int longestExponentDigits = 3; // 1e-324 to 1e+308

int decimalDigitsOf(int magnitude) { return magnitude >= 100 ? 3 : 2; } // at least two, as printf's %e writes them

int decimalLength(std::uint32_t value)
{
    int length = 1;
    for (std::uint32_t power = 10; length < 10 && value >= power; power *= 10)
        ++length;
    return length;
}

// The significand's digits (at most 17) from its two halves, of at most nine
// and exactly eight digits, which std::to_chars writes in 32-bit arithmetic
// and neither waiting on the other; the number of digits.
int writeSignificand(char* digits, std::uint64_t significand)
{
    constexpr std::uint64_t lowerHalf = 100'000'000;
    constexpr int lowerDigits = 8;
    if (significand < lowerHalf)
        return static_cast<int>(
            std::to_chars(digits, digits + lowerDigits, static_cast<std::uint32_t>(significand)).ptr - digits);
    const auto upper = static_cast<std::uint32_t>(significand / lowerHalf);
    const auto lower = static_cast<std::uint32_t>(significand % lowerHalf);
    char* at = std::to_chars(digits, digits + longestShortestNumber, upper).ptr;
    at = std::fill_n(at, lowerDigits - decimalLength(lower), '0');
    return static_cast<int>(std::to_chars(at, digits + longestShortestNumber, lower).ptr - digits);
}

// d.ddde+XX: the first digit, a point and the rest when there are more, and the exponent.
char* writeScientific(char* at, const char* digits, int count, int exponent)
{
    *at++ = digits[0];
    if (count > 1) {
        *at++ = '.';
        at = std::copy(digits + 1, digits + count, at);
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        *at++ = '0';
    return std::to_chars(at, at + longestExponentDigits, magnitude).ptr;
}

// The digits with the point where the exponent puts it: digits x 10^exponent.
char* writeFixed(char* at, const char* digits, int count, int exponent)
{
    if (exponent >= 0)
        return std::fill_n(std::copy(digits, digits + count, at), exponent, '0');
    const int whole = count + exponent;
    if (whole > 0) {
        at = std::copy(digits, digits + whole, at);
        *at++ = '.';
        return std::copy(digits + whole, digits + count, at);
    }
    *at++ = '0';
    *at++ = '.';
    return std::copy(digits, digits + count, std::fill_n(at, -whole, '0'));
}

#endif

} // namespace

char* writeShortestDigits(char* first, double value)
{
#if defined(VELKARO_SHORTEST_DIGITS_FROM_FMT)
    if (value == 0 || !std::isfinite(value) || std::fabs(value) >= firstInexactWhole)
        return writeByTheLibrary(first, value);
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    char digits[longestShortestNumber];
    const int count = writeSignificand(digits, decimal.significand);
    const int exponent = decimal.exponent;

    // The shorter of the two forms, the plain one when they are as long.
    const int scientificExponent = count - 1 + exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + decimalDigitsOf(std::abs(scientificExponent));
    const int fixedLength = exponent >= 0 ? count + exponent : (count + exponent > 0 ? count + 1 : 2 - exponent);
    char* at = first;
    if (std::signbit(value))
        *at++ = '-';
    if (fixedLength <= scientificLength)
        return writeFixed(at, digits, count, exponent);
    return writeScientific(at, digits, count, scientificExponent);
#else
    return writeByTheLibrary(first, value);
#endif
}

} // namespace velkaro::text
