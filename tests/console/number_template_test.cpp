#include "console/number_template.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

struct FieldCase {
    const char* numberTemplate;
    float value;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c)
{
    return os << '"' << c.numberTemplate << "\" with " << c.value << " -> \"" << c.expected << '"';
}

class NumberTemplateField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumberTemplateField, FillsTheFieldAsWritten)
{
    const FieldCase& c = GetParam();
    const float values[] = {c.value};
    EXPECT_EQ(formatThroughTemplate(c.numberTemplate, values), c.expected);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const FieldCase kFieldCases[] = {
    {"###.##", 0.5f, "  0.50"},
    {"###.##", -0.5f, " -0.50"},
    {"####.#", -0.04f, "  -0.0"},
    {"###.##", 0.125f, "  0.13"},
    {"###.##", 2.675f, "  2.67"}, // the float lies just below 2.675
    {"####.#", -1234.5f, "%-1234.5"},
    {"###.##", -99.996f, "%-100.00"},
    {"####.#", 123456789.0f, "% 123.5E+06"},
    // Negative zero is not below zero.
    {"###.##", -0.0f, "  0.00"},
    {"###.##", 0.0f, "  0.00"},
    // A sign filling every place leaves no room for the leading zero.
    {"#.##", -0.5f, "-.50"},
    // Rounding carries into a new integer place.
    {"###.##", 999.996f, "%1000.00"},
    {"###.##", 999.994f, "999.99"},
    // Exactly full, then the widest overflow still written in full.
    {"###.##", -99.5f, "-99.50"},
    {"###.#", 1234567.0f, "%1234567.0"},
    {"###.#", 12345678.0f, "% 12.3E+06"},
    {"###.#", -12345678.0f, "%-12.3E+06"},
    // Rounding to the significant digits carries into the next power.
    {"###.#", 99950000.0f, "% 10.0E+07"},
    // A field without a point writes none.
    {"###", 2.5f, "  3"},
    {"###", -2.5f, " -3"},
    {"#####.##", 99999.0f, "99999.00"},
    {"####.##", 3.4028235e38f, "% 340.28E+36"},
    {"###.##", std::numeric_limits<float>::quiet_NaN(), "% NAN"},
    {"###.##", kInfinity, "% INF"},
    {"###.##", -kInfinity, "%-INF"},
};

INSTANTIATE_TEST_SUITE_P(NumberTemplate, NumberTemplateField, ::testing::ValuesIn(kFieldCases));

struct TemplateCase {
    const char* numberTemplate;
    std::vector<float> values;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const TemplateCase& c)
{
    os << '"' << c.numberTemplate << "\" with";
    for (const float v : c.values)
        os << ' ' << v;
    return os << " -> \"" << c.expected << '"';
}

class NumberTemplateText : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(NumberTemplateText, CopiesTheLiteralTextAroundTheFields)
{
    const TemplateCase& c = GetParam();
    EXPECT_EQ(formatThroughTemplate(c.numberTemplate, c.values), c.expected);
}

const TemplateCase kTemplateCases[] = {
    {"  Ro1 =####.# ohm  ", {50.0f}, "  Ro1 =  50.0 ohm  "},
    {"Ri =####.## ohm   Ri =####.## ohm", {50.0f, 75.25f}, "Ri =  50.00 ohm   Ri =  75.25 ohm"},
    {" #####.## ohm ", {99999.0f}, " 99999.00 ohm "},
    {" #####.## ohm ", {0.03f}, "     0.03 ohm "},
    {" #####.## ohm ", {-0.004f}, "    -0.00 ohm "},
    {" #####.## ohm ", {123456.0f}, " %123456.00 ohm "},
    {"(###.#)(###.#)", {1.0f, -2.0f}, "(  1.0)( -2.0)"},
    // A point with no '#' after it is literal text.
    {"###. dB", {7.0f}, "  7. dB"},
    // Too few values: stop in front of the first field without one.
    {"A=###.# B=###.# end", {1.0f}, "A=  1.0 B="},
    {"A=###.# end", {}, "A="},
    // Extra values are ignored.
    {"A=###.# end", {1.0f, 2.0f}, "A=  1.0 end"},
    {"no fields  ", {1.0f}, "no fields  "},
    {"", {1.0f}, ""},
};

INSTANTIATE_TEST_SUITE_P(NumberTemplate, NumberTemplateText, ::testing::ValuesIn(kTemplateCases));

} // namespace
} // namespace velkaro
