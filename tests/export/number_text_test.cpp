/*
 * Checks the two ways a number becomes text: engineeringNumber rounds to four figures and picks a
 * prefix for reading, while exactNumber gives the shortest text that still reads back as the same
 * double.
 */
#include "export/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>

using namespace velkaro::exports;

namespace {

struct EngineeringCase {
    const char* name;
    double value;
    const char* expected;
    // GoogleTest prints a parameter through this operator, so a failing case shows its name.
    friend std::ostream& operator<<(std::ostream& out, const EngineeringCase& c) { return out << c.name; }
};

// The prefix must suit the rounded value: 999.96 to four figures is 1000, which reads 1 kΩ. Below
// one ohm the prefix starts only under 0.001, so 0.9 stays as it is while 0.00025 becomes 250 µΩ.
const EngineeringCase engineeringCases[] = {
    {"PlainOhms", 8.55, "8.55 Ω"},
    {"FourFiguresRounded", 141.9327, "141.9 Ω"},
    {"TrailingZerosDropped", 50, "50 Ω"},
    {"Kilo", 1200, "1.2 kΩ"},
    {"Mega", 3.3e6, "3.3 MΩ"},
    {"RoundingCarriesIntoTheNextPrefix", 999.96, "1 kΩ"},
    {"RoundingCarriesIntoTheNextDecade", 99.996, "100 Ω"},
    {"BelowOneOhmKeepsNoPrefix", 0.9, "0.9 Ω"},
    {"SmallestWithoutPrefix", 0.001, "0.001 Ω"},
    {"Milli", 0.00025, "250 µΩ"},
    {"Zero", 0, "0 Ω"},
    {"Infinite", std::numeric_limits<double>::infinity(), "∞ Ω"},
    {"Negative", -1500, "-1.5 kΩ"},
    {"BeyondTheLargestPrefix", 4.7e15, "4.7e+15 Ω"},
};

class EngineeringNumber : public ::testing::TestWithParam<EngineeringCase> {};

TEST_P(EngineeringNumber, ShowsFourFiguresWithAPrefix)
{
    EXPECT_EQ(engineeringNumber(GetParam().value, "Ω"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, EngineeringNumber, ::testing::ValuesIn(engineeringCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactNumber, ReadsBackAsTheSameDouble)
{
    // The sum 0.1 + 0.2 needs 17 digits to read back, and 5e-324 is the smallest double above
    // zero. The comparison is exact, with no tolerance.
    for (const double value : {75.0, 8.550143003245193, 1e-7, 0.1 + 0.2, 1e300, 5e-324}) {
        const std::string text = exactNumber(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

TEST(ExactNumber, IsTheShortestText)
{
    EXPECT_EQ(exactNumber(75), "75");
    EXPECT_EQ(exactNumber(0.1), "0.1");
    EXPECT_EQ(exactNumber(-0.0), "0") << "no sign on a zero";
}

} // namespace
