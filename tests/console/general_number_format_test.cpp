/*
 * Pins the text that formatGeneralNumber gives for single-precision values: at most seven
 * significant digits, no zero before the point, and an exponent once plain digits would need more
 * than seven places. The parameterised test compares one table row at a time.
 */
#include "console/general_number_format.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <ostream>

namespace velkaro {
namespace {

struct GeneralCase {
    float value;
    const char* expected;
};

// gtest prints a failing parameter through this operator; without it the row would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const GeneralCase& c)
{
    return os << c.value << " -> \"" << c.expected << '"';
}

class GeneralNumberFormat : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralNumberFormat, SpellsTheValueInTheShortestForm)
{
    EXPECT_EQ(formatGeneralNumber(GetParam().value), GetParam().expected);
}

// 9999999 still fits seven digits, while 12345678 needs eight and turns to 1.234568E+07. Below
// one, .0000001 fills seven places, but 0.00000015 would need eight and becomes 1.5E-07.
const GeneralCase kCases[] = {
    {50.0f, "50"},
    {0.5f, ".5"},
    {-3.25f, "-3.25"},
    {80.125f, "80.125"},
    {1.0f / 3.0f, ".3333333"},
    {1234567.0f, "1234567"},
    {1234567.5f, "1234568"},
    {1234568.5f, "1234569"}, // a tie goes away from zero, not to even
    {-1234568.5f, "-1234569"},
    {12345678.0f, "1.234568E+07"},
    {10000000.0f, "1E+07"},
    {9999999.0f, "9999999"},
    {9.999999682655225e-21f, "1E-20"}, // the carry moves to the next power
    {0.0000001f, ".0000001"},
    {1e-7f, ".0000001"},
    {0.00000015f, "1.5E-07"},
    {0.00000001f, "1E-08"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {0.01f, ".01"},
    {-0.5f, "-.5"},
    {1.0f, "1"},
    {123.4567f, "123.4567"},
    {FLT_MAX, "3.402823E+38"},
    {-FLT_MAX, "-3.402823E+38"},
    {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    {std::numeric_limits<float>::infinity(), "INF"},
    {-std::numeric_limits<float>::infinity(), "-INF"},
    {std::numeric_limits<float>::quiet_NaN(), "NAN"},
};

INSTANTIATE_TEST_SUITE_P(GeneralNumberFormat, GeneralNumberFormat, ::testing::ValuesIn(kCases));

} // namespace
} // namespace velkaro
