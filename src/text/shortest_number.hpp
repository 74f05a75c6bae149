#pragma once
// The shortest decimal text that reads back as exactly the same double: what
// every output for machines writes (JSON, CSV, the exported files).

#include <charconv>
#include <cmath>
#include <cstddef>

namespace velkaro::text {

// Room enough for the shortest text of any double.
inline constexpr std::size_t longestShortestNumber = 32;

// The text std::to_chars writes for `value` (finite), the same to the byte,
// from `first`, which has room for longestShortestNumber characters; where it
// ends. The digits are found much faster than the library finds them.
char* writeShortestDigits(char* first, double value);

// Writes the shortest text of `value` ("50", "25.974692664795782", "1e+06",
// "-0") from `first`, which has room for longestShortestNumber characters,
// and returns where it ends. `value` must be finite. A whole number below
// 1000 (0, 1, 50, a matched port's VSWR) is written as the integer it is,
// which is the same text and much cheaper to find.
inline char* writeShortest(char* first, double value)
{
    constexpr double wholeNumbersWrittenDirectly = 1000;
    char* const last = first + longestShortestNumber;
    // The magnitude first: converting a larger double to int is undefined.
    const bool small = std::fabs(value) < wholeNumbersWrittenDirectly;
    const int whole = small ? static_cast<int>(value) : 0;
    if (small && whole == value && !(value == 0 && std::signbit(value)))
        return std::to_chars(first, last, whole).ptr;
    return writeShortestDigits(first, value);
}

} // namespace velkaro::text
