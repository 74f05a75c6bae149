// The palette's colours on their way to a terminal: each component to the
// nearest level, and the nearest colour where the terminal has only its own.

#include "platform/colour_approximation.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace velkaro::colours {
namespace {

// One colour component on the palette's scale of 0 to 63, with the level expected on each of the
// two output scales.
struct LevelCase {
    const char* name;
    int component63;
    int terminal; // 0 to 255
    int curses;   // 0 to 1000, for init_color
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LevelCase& c) { return out << c.name; }

// What xterm's and the Linux console's terminfo entries make of an
// init_color value: value * 255 / 1000, truncated.
int truncatedByTerminfo(int cursesValue) { return cursesValue * fullIntensity / cursesFullIntensity; }

// Adding half the divisor before the integer division rounds to the nearest: 636 gives (162180 +
// 500) / 1000 = 162.
int roundedByTerminal(int cursesValue)
{
    return (cursesValue * fullIntensity + cursesFullIntensity / 2) / cursesFullIntensity;
}

class ComponentLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ComponentLevels, AreTheNearestOnEitherScale)
{
    const LevelCase& c = GetParam();
    EXPECT_EQ(terminalLevel(c.component63), c.terminal);
    EXPECT_EQ(cursesLevel(c.component63), c.curses);
    // The curses value has to survive both conversions, so it is rounded up. Level 162 is 635.29
    // on the curses scale; 635 would truncate to 161 (161.925), while 636 gives 162.18, which is
    // 162 either way.
    EXPECT_EQ(truncatedByTerminfo(cursesLevel(c.component63)), c.terminal) << "through a terminfo that truncates";
    EXPECT_EQ(roundedByTerminal(cursesLevel(c.component63)), c.terminal) << "through a terminal that rounds";
}

INSTANTIATE_TEST_SUITE_P(Palette, ComponentLevels,
    ::testing::Values(LevelCase{"Off", 0, 0, 0}, LevelCase{"One", 1, 4, 16}, // 4.05
        LevelCase{"BackgroundBlue", 40, 162, 636},                           // 161.9: rounded up, not cut to 161
        LevelCase{"Exact", 42, 170, 667},                                    // 170 exactly, not 169
        LevelCase{"Highlight", 50, 202, 793},                                // 202.4
        LevelCase{"Full", 63, 255, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComponentLevels, EveryComponentComesBackAsItsNearestLevel)
{
    for (int component = 0; component <= 63; ++component) {
        const double exact = component * 255.0 / 63.0;
        // Within one half is what nearest means. The exact value is component * 85 / 21, and with
        // an odd divisor it never falls halfway between two levels, so there is one right answer
        // for each component.
        EXPECT_LE(std::abs(terminalLevel(component) - exact), 0.5) << component;
        EXPECT_EQ(truncatedByTerminfo(cursesLevel(component)), terminalLevel(component)) << component;
    }
}

// A palette colour with components from 0 to 63, and the colour number expected from a terminal
// with 256, 16 or 8 colours.
struct NearestCase {
    const char* name;
    Rgb rgb;
    int xterm256, standard16, standard8;
};

std::ostream& operator<<(std::ostream& out, const NearestCase& c) { return out << c.name; }

class NearestColours : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestColours, AreTheClosestTheTerminalHas)
{
    const NearestCase& c = GetParam();
    EXPECT_EQ(nearestXterm256(c.rgb), c.xterm256);
    EXPECT_EQ(nearestStandard(c.rgb, 16), c.standard16);
    EXPECT_EQ(nearestStandard(c.rgb, 8), c.standard8);
}

// The 256-colour numbers come from a cube with the levels 0, 95, 135, 175, 215 and 255, numbered
// 16 + 36r + 6g + b. Highlight's 202 is nearest to 215, step 4, so 16 + 144 + 24 = 184. MidGrey's
// 130 is 2 away from the ramp's 128 but 5 from the cube's 135. Black and white are the cube's
// corners 16 and 231, not 0 and 15.
INSTANTIATE_TEST_SUITE_P(Palette, NearestColours,
    ::testing::Values(NearestCase{"Black", {0, 0, 0}, 16, 0, 0}, NearestCase{"White", {63, 63, 63}, 231, 15, 7},
        NearestCase{"BackgroundBlue", {0, 0, 40}, 19, 4, 4}, // 0, 0, 162
        NearestCase{"Highlight", {50, 50, 0}, 184, 11, 3},   // 202, 202, 0
        NearestCase{"Heading", {0, 50, 40}, 43, 6, 6},       // 0, 202, 162
        NearestCase{"MidGrey", {32, 32, 32}, 244, 7, 7},     // 130: the grey ramp, not the cube
        NearestCase{"BrightRed", {63, 21, 21}, 203, 9, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkaro::colours
