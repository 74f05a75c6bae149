/*
 * Checks two number writers by the text they give. engineeringNotation runs against a table of
 * expected strings, one parameterized test per case. writeShortest is checked first by reading its
 * text back with strtod, then by comparing it with std::to_chars over some 300000 values; two
 * small helpers turn the character buffers into strings for that.
 */
#include "text/engineering_notation.hpp"
#include "text/shortest_number.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace velkaro::text;

namespace {

// The first number is the count of significant figures, the last the magnitude below which a
// prefix is taken: 0.9 is below 1 and gives 900 mohm here, but stays 0.9 ohm with the limit of
// 0.001 in the next style.
constexpr EngineeringStyle asciiFive{5, "u", 1};
constexpr EngineeringStyle microSignFour{4, "µ", 0.001};

struct NotationCase {
    const char* name;
    EngineeringStyle style;
    double value;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const NotationCase& c) { return out << c.name; }
};

// The edges matter most: 999.999 to five figures is 1000.0, which has to move on to 1 kohm, and
// 4.7e15 would need 4700 T, so it falls back to an exponent.
const NotationCase notationCases[] = {
    {"FiveFigures", asciiFive, 25.974692664795782, "25.975 ohm"},
    {"FourFigures", microSignFour, 25.974692664795782, "25.97 ohm"},
    {"BelowOneTakesAPrefix", asciiFive, 0.9, "900 mohm"},
    {"BelowOneInTheWiderBand", microSignFour, 0.9, "0.9 ohm"},
    {"AsciiMicro", asciiFive, 0.00014, "140 uohm"},
    {"MicroSign", microSignFour, 0.00014, "140 µohm"},
    {"RoundsIntoTheNextPrefix", asciiFive, 999.999, "1 kohm"},
    {"Negative", microSignFour, -1500, "-1.5 kohm"},
    {"Zero", asciiFive, 0, "0 ohm"},
    {"LargestPrefix", microSignFour, 4.7e14, "470 Tohm"},
    {"BeyondTheLargestPrefix", microSignFour, 4.7e15, "4.7e+15 ohm"},
    {"FarBeyondTheLargestPrefix", asciiFive, 1e296, "1e+296 ohm"},
    {"SmallestPrefix", asciiFive, 1e-15, "0.001 pohm"},
    {"BeyondTheSmallestPrefix", asciiFive, -1e-300, "-1e-300 ohm"},
};

class EngineeringNotationStyles : public ::testing::TestWithParam<NotationCase> {};

TEST_P(EngineeringNotationStyles, ShowTheFiguresAndPrefixOfTheStyle)
{
    EXPECT_EQ(engineeringNotation(GetParam().value, "ohm", GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, EngineeringNotationStyles, ::testing::ValuesIn(notationCases),
    [](const auto& info) { return std::string(info.param.name); });

std::string shortest(double value)
{
    std::array<char, longestShortestNumber> digits{};
    return std::string(digits.data(), writeShortest(digits.data(), value));
}

TEST(ShortestNumber, ReadsBackAsTheSameDouble)
{
    for (const double value : {75.0, -999.0, 8.550143003245193, 1e-7, 0.1 + 0.2, -1.7976931348623157e308, 5e-324}) {
        const std::string text = shortest(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    EXPECT_EQ(shortest(50), "50");
    EXPECT_EQ(shortest(1e6), "1e+06");
    // Compared as text, because -0.0 == 0.0 holds for doubles and reading back would not show a
    // lost sign.
    EXPECT_EQ(shortest(-0.0), "-0") << "the sign of a zero is the caller's to drop";
}

std::string libraryText(double value)
{
    std::array<char, 64> text{};
    return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}

// The digits are found apart from std::to_chars, and laid out as it lays
// them out: any bit pattern, ordinary magnitudes, powers of ten and of two
// and their neighbours (where the shorter form changes and where the gaps
// between doubles halve), and the whole numbers near 2^53.
TEST(ShortestNumber, IsTheTextOfTheLibrary)
{
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0, -0.0, 1e-5, 1e-4, 1.2e-4, 1e15, 1e16, 1.5e16, 1e21, 1e22, 123456789012.5, 0x1p53,
        0x1p53 - 1, -0x1p53, 0x1p53 + 2, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308};
    // The ends overshoot on purpose: 1e-325 underflows to zero, whose upper neighbour is the
    // smallest subnormal, and 1e309 is infinite, with the largest double below it.
    for (int power = -325; power <= 309; ++power) {
        const double ten = std::pow(10.0, power);
        values.insert(values.end(), {ten, std::nextafter(ten, 0.0), std::nextafter(ten, HUGE_VAL), -3 * ten});
    }
    for (int i = 0; i < 300000; ++i) {
        switch (i % 4) {
        // Some bit patterns are NaN or infinite; the comparing loop skips them.
        case 0: values.push_back(std::bit_cast<double>(random())); break;
        case 1: values.push_back(std::uniform_real_distribution<double>(-1000, 1000)(random)); break;
        case 2: values.push_back(std::ldexp(std::uniform_real_distribution<double>(1, 2)(random), i % 140 - 70)); break;
        // Steps of an eighth from 1 to 2.875 make draws 0 and 8 exact powers of two, with
        // exponents from the subnormals up to overflow.
        default: values.push_back(std::ldexp(1.0 + static_cast<double>(random() % 16) / 8, i % 2100 - 1075));
        }
    }
    int differing = 0;
    for (const double value : values) {
        if (!std::isfinite(value))
            continue;
        const std::string expected = libraryText(value);
        // Each mismatch is counted, but only the first five are printed.
        if (shortest(value) != expected && ++differing <= 5)
            ADD_FAILURE() << expected << " written " << shortest(value);
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
