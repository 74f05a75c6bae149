#include "text/engineering_notation.hpp"
#include "text/shortest_number.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

using namespace velkaro::text;

namespace {

constexpr EngineeringStyle asciiFive{5, "u", 1};
constexpr EngineeringStyle microSignFour{4, "µ", 0.001};

struct NotationCase {
    const char* name;
    EngineeringStyle style;
    double value;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& out, const NotationCase& c) { return out << c.name; }
};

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
    EXPECT_EQ(shortest(-0.0), "-0") << "the sign of a zero is the caller's to drop";
}

} // namespace
