#pragma once
// What the C++ library of this Emscripten (libc++ 13) lacks of C++20, given
// here in the page's build only, with the standard's meaning.
//
// std::make_unique_for_overwrite of an array.
//
// std::to_chars and std::from_chars of a double, on the C library's
// correctly rounded printf and strtod:
// - to_chars gives the fewest significant digits that read back as the same
//   double, fixed or with an exponent, whichever is shorter (fixed on a tie);
// - from_chars reads the longest prefix of the standard's grammar (an
//   optional minus, no plus, no white space, no hexadecimal prefix), and
//   says result_out_of_range when the value is beyond a double.

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace std {

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T, class = enable_if_t<is_unbounded_array_v<T>>> unique_ptr<T> make_unique_for_overwrite(size_t count)
{
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value)
{
    constexpr int mostSignificantDigits = 17;
    char scientific[40];
    for (int precision = 0; precision < mostSignificantDigits; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        if (std::strtod(scientific, nullptr) == value)
            break;
    }
    // The same digits without the exponent, when that is no longer.
    const char* exponentMark = std::strchr(scientific, 'e');
    std::string shortest(scientific);
    if (exponentMark) {
        const int exponent = std::atoi(exponentMark + 1);
        std::string digits;
        for (const char* c = scientific; c != exponentMark; ++c)
            if (*c >= '0' && *c <= '9')
                digits += *c;
        const bool negative = scientific[0] == '-';
        std::string fixed = negative ? "-" : "";
        const int pointAfter = exponent + 1;
        if (pointAfter <= 0)
            fixed += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + digits;
        else if (static_cast<std::size_t>(pointAfter) >= digits.size())
            fixed += digits + std::string(static_cast<std::size_t>(pointAfter) - digits.size(), '0');
        else
            fixed += digits.substr(0, static_cast<std::size_t>(pointAfter)) + "." +
                digits.substr(static_cast<std::size_t>(pointAfter));
        if (fixed.size() <= shortest.size())
            shortest = fixed;
    }
    if (shortest.size() > static_cast<std::size_t>(last - first))
        return {last, errc::value_too_large};
    std::memcpy(first, shortest.data(), shortest.size());
    return {first + shortest.size(), errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value)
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
            return {first, errc::invalid_argument};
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
        return {first, errc::invalid_argument};
    const std::string text(first, at);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return {at, errc::result_out_of_range};
    value = read;
    return {at, errc{}};
}

} // namespace std
