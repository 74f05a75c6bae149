/*
 * Checks two steps that come before a Touchstone file: reading a frequency list from text, and
 * choosing the format version and the reference resistance of each port. Both calls return a
 * result holding either a value or an error message, so the tests check ok() before they look
 * inside. Accepted and refused inputs sit in tables that drive parameterised tests, and a new case
 * is usually just a new row. The messages are compared in full, so a change of wording in the
 * program must be made here too.
 */
#include "export/touchstone.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace velkaro;
using namespace velkaro::exports;

namespace {

TEST(ParseFrequencies, TheDefaultIsEvenlySpacedAndEndsExactly)
{
    const auto hertz = parseFrequencies(defaultFrequencies);
    ASSERT_TRUE(hertz.ok()) << hertz.error().message;
    ASSERT_EQ(hertz->size(), 101u);
    // The two ends are compared exactly, because a last point computed as start plus 100 steps
    // could miss 6e9 by a rounding. The middle point may differ by a few units in the last place:
    // 1e6 + 50 * 59.99e6 = 3.0005e9.
    EXPECT_EQ(hertz->front(), 1e6);
    EXPECT_EQ(hertz->back(), 6e9);
    EXPECT_DOUBLE_EQ((*hertz)[50], 1e6 + 50 * (6e9 - 1e6) / 100);
}

TEST(ParseFrequencies, UnitsInAnyCaseAndASingleFrequency)
{
    EXPECT_EQ(parseFrequencies("2.5ghz").value(), std::vector<double>{2.5e9});
    // Each field carries its own unit, so a bare 0 can stand beside 1kHz. Three points from 0 to
    // 1000 are two steps of 500.
    EXPECT_EQ(parseFrequencies("0:1kHz:3").value(), (std::vector<double>{0, 500, 1000}));
    EXPECT_EQ(parseFrequencies("1e6:2e6:2").value(), (std::vector<double>{1e6, 2e6}));
}

struct BadFrequencies {
    const char* name;
    const char* text;
    const char* message;
    // Lets GoogleTest print a failing case by its name.
    friend std::ostream& operator<<(std::ostream& out, const BadFrequencies& c) { return out << c.name; }
};

// Every message quotes the whole text, even when one field is at fault. 1e400 overflows a double,
// and so counts as out of range. In the last row the two ends are neighbouring doubles: no third
// value fits between them, so three distinct points are impossible.
const BadFrequencies badFrequencies[] = {
    {"NotANumber", "abc", "\"abc\" is not a frequency (for example 1MHz:6GHz:101)"},
    {"UnknownUnit", "1MHz:6THz:10", "\"1MHz:6THz:10\" has a unit other than Hz, kHz, MHz or GHz"},
    {"Negative", "-1MHz", "\"-1MHz\" is not a frequency of 0 Hz or more"},
    {"Infinite", "1e400", "\"1e400\" is not a frequency of 0 Hz or more"},
    {"Downwards", "6GHz:1MHz:10", "\"6GHz:1MHz:10\" must go up: FROM below TO"},
    {"OnePointRange", "1MHz:6GHz:1", "\"1MHz:6GHz:1\" needs a count of 2 to 100000 points"},
    {"TooManyPoints", "1MHz:6GHz:100001", "\"1MHz:6GHz:100001\" needs a count of 2 to 100000 points"},
    {"FractionalCount", "1MHz:6GHz:10.5", "\"1MHz:6GHz:10.5\" needs a count of 2 to 100000 points"},
    {"TwoFields", "1MHz:6GHz", "\"1MHz:6GHz\" is not FROM:TO:COUNT or one frequency"},
    {"PointsNotDistinct", "1:1.0000000000000002:3",
        "\"1:1.0000000000000002:3\" has points too close together to tell apart"},
};

class ParseFrequenciesRefuses : public ::testing::TestWithParam<BadFrequencies> {};

TEST_P(ParseFrequenciesRefuses, WithAMessageNamingTheText)
{
    const auto hertz = parseFrequencies(GetParam().text);
    ASSERT_FALSE(hertz.ok());
    EXPECT_EQ(hertz.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseFrequenciesRefuses, ::testing::ValuesIn(badFrequencies),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    double ro1, ro2;
    TouchstoneVersion version;
    std::optional<double> reference;
    int expectedVersion;
    double reference1, reference2;
    bool renormalised;
    friend std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }
};

// With no version asked, equal terminations give 1 and unequal ones 2, but a reference brings it
// back to 1. The flag renormalised is set when the reference differs from at least one
// termination: 75 and 50 with reference 75 changes port 2 alone and is still true, while 50 and 50
// with reference 50 is false.
const LayoutCase layoutCases[] = {
    {"EqualTerminationsVersion1", 50, 50, TouchstoneVersion::Automatic, {}, 1, 50, 50, false},
    {"UnequalTerminationsVersion2", 75, 50, TouchstoneVersion::Automatic, {}, 2, 75, 50, false},
    {"Version1AskedWithAReference", 75, 50, TouchstoneVersion::One, 50.0, 1, 50, 50, true},
    {"AReferenceAloneMeansVersion1", 75, 50, TouchstoneVersion::Automatic, 75.0, 1, 75, 75, true},
    {"Version2AskedForEqualTerminations", 50, 50, TouchstoneVersion::Two, {}, 2, 50, 50, false},
    {"Version2WithAReference", 75, 50, TouchstoneVersion::Two, 50.0, 2, 50, 50, true},
    {"AReferenceEqualToTheTerminations", 50, 50, TouchstoneVersion::One, 50.0, 1, 50, 50, false},
};

class TouchstoneLayoutFor : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TouchstoneLayoutFor, PicksVersionAndReferences)
{
    const LayoutCase& c = GetParam();
    const auto layout = touchstoneLayout(c.ro1, c.ro2, {c.version, c.reference, {}});
    ASSERT_TRUE(layout.ok()) << layout.error().message;
    EXPECT_EQ(layout->version, c.expectedVersion);
    EXPECT_EQ(layout->reference1, c.reference1);
    EXPECT_EQ(layout->reference2, c.reference2);
    EXPECT_EQ(layout->renormalised, c.renormalised);
}

INSTANTIATE_TEST_SUITE_P(Requests, TouchstoneLayoutFor, ::testing::ValuesIn(layoutCases),
    [](const auto& info) { return std::string(info.param.name); });

// Version 1 gets one reference for both ports in the table above, so 75 and 50 ohm without a
// reference must be refused.
TEST(TouchstoneLayout, Version1BetweenUnequalTerminationsNeedsAReference)
{
    const auto layout = touchstoneLayout(75, 50, {TouchstoneVersion::One, {}, {}});
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error().message,
        "--touchstone-version 1 between unequal terminations (75 ohm and 50 ohm) needs --reference OHM to renormalise "
        "to");
}

} // namespace
