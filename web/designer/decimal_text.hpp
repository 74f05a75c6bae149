#pragma once
// Doubles as text and back, with the meaning of std::to_chars and
// std::from_chars, on the C library's correctly rounded printf and strtod:
// for a C++ library that does not have those two for doubles
// (library_gaps.hpp).

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace velkaro::designer {

// A decimal d.ddd x 10^exponent, as printf's %e writes it.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

inline Decimal decimalOf(const char* scientific)
{
    Decimal decimal;
    decimal.negative = scientific[0] == '-';
    const char* exponentMark = std::strchr(scientific, 'e');
    for (const char* c = scientific; c != exponentMark; ++c)
        if (*c >= '0' && *c <= '9')
            decimal.digits += *c;
    decimal.exponent = std::atoi(exponentMark + 1);
    return decimal;
}

inline std::string scientificText(const Decimal& decimal)
{
    std::string text = decimal.negative ? "-" : "";
    text += decimal.digits.substr(0, 1);
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "e%+03d", decimal.exponent);
    return text + exponent;
}

inline bool readsBackAs(const Decimal& decimal, double value)
{
    return std::strtod(scientificText(decimal).c_str(), nullptr) == value;
}

// The decimal one unit further from zero in its last digit, as many digits long.
inline Decimal oneUnitFurther(Decimal decimal)
{
    std::size_t at = decimal.digits.size();
    while (at > 0 && decimal.digits[at - 1] == '9')
        decimal.digits[--at] = '0';
    if (at > 0) {
        ++decimal.digits[at - 1];
    } else {
        decimal.digits.insert(0, 1, '1');
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    return decimal;
}

// The fewest significant digits that read back as `value`, the nearest such.
inline Decimal shortestDecimal(double value)
{
    constexpr int mostSignificantDigits = 17;
    char scientific[40];
    for (int precision = 0; precision < mostSignificantDigits - 1; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        const Decimal nearest = decimalOf(scientific);
        if (readsBackAs(nearest, value))
            return nearest;
        // Just above a power of two the doubles below are twice as close as
        // those above, so the decimal beyond the nearest can read back when
        // the nearest does not.
        const Decimal further = oneUnitFurther(nearest);
        if (readsBackAs(further, value))
            return further;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", mostSignificantDigits - 1, value);
    return decimalOf(scientific);
}

// The shortest text of `value`: its shortest digits, with an exponent or
// without, whichever is shorter (without on a tie). Without, a whole number
// is written exactly, as printf's %f writes it.
inline std::string shortestText(double value)
{
    const Decimal decimal = shortestDecimal(value);
    const std::string scientific = scientificText(decimal);
    const int pointAfter = decimal.exponent + 1;
    std::string fixed = decimal.negative ? "-" : "";
    if (pointAfter <= 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + decimal.digits;
    } else if (static_cast<std::size_t>(pointAfter) >= decimal.digits.size()) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        fixed = whole;
    } else {
        fixed += decimal.digits.substr(0, static_cast<std::size_t>(pointAfter)) + "." +
            decimal.digits.substr(static_cast<std::size_t>(pointAfter));
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

// Reads a double as std::from_chars does: the longest prefix of its grammar
// (an optional minus, no plus, no white space, no hexadecimal prefix);
// result_out_of_range when the value is beyond a double.
inline std::from_chars_result readDouble(const char* first, const char* last, double& value)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* at = first;
    if (at != last && *at == '-')
        ++at;
    const char* digitsStart = at;
    auto startsWithWord = [&](const char* word) {
        const std::size_t length = std::strlen(word);
        if (static_cast<std::size_t>(last - at) < length)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if ((at[i] | 0x20) != word[i])
                return false;
        return true;
    };
    if (startsWithWord("infinity"))
        at += 8;
    else if (startsWithWord("inf"))
        at += 3;
    else if (startsWithWord("nan")) {
        at += 3;
        const char* close = at;
        if (close != last && *close == '(') {
            ++close;
            while (close != last &&
                (isDigit(*close) || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z') || *close == '_'))
                ++close;
            if (close != last && *close == ')')
                at = close + 1;
        }
    } else {
        bool anyDigit = false;
        while (at != last && isDigit(*at))
            ++at, anyDigit = true;
        if (at != last && *at == '.') {
            ++at;
            while (at != last && isDigit(*at))
                ++at, anyDigit = true;
        }
        if (!anyDigit)
            return {first, std::errc::invalid_argument};
        if (at != last && (*at | 0x20) == 'e') {
            const char* exponent = at + 1;
            if (exponent != last && (*exponent == '+' || *exponent == '-'))
                ++exponent;
            if (exponent != last && isDigit(*exponent)) {
                while (exponent != last && isDigit(*exponent))
                    ++exponent;
                at = exponent;
            }
        }
    }
    if (at == digitsStart)
        return {first, std::errc::invalid_argument};
    const std::string text(first, at);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return {at, std::errc::result_out_of_range};
    value = read;
    return {at, std::errc{}};
}

} // namespace velkaro::designer
