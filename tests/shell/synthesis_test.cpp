#include "console/fault.hpp"
#include "support/program_driver.hpp"
#include "formulas/synthesis_formulas.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

constexpr int warningColour = 14;

// The value cells of the synthesis panels, as the screen shows them.
struct PanelValues {
    std::string Rt1, Rt2, Rt3, Rp1, Rp2, Rp3;
};

PanelValues panelValues(const ProgramDriver& d)
{
    return {d.text(15, 5, 14), d.text(15, 26, 14), d.text(17, 15, 15), d.text(22, 5, 14), d.text(22, 27, 14),
        d.text(20, 15, 15)};
}

} // namespace

TEST(Synthesis, FiftyOhmsBothSidesAndTenDecibels)
{
    ProgramDriver d;
    d.enter("l", "10");
    d.run();
    const PanelValues v = panelValues(d);
    EXPECT_EQ(v.Rt1, "    25.97 ohm ");
    EXPECT_EQ(v.Rt2, "    25.97 ohm ");
    EXPECT_EQ(v.Rt3, "     35.14 ohm ");
    EXPECT_EQ(v.Rp1, "    96.25 ohm ");
    EXPECT_EQ(v.Rp2, "    96.25 ohm ");
    EXPECT_EQ(v.Rp3, "     71.15 ohm ");
    EXPECT_EQ(d.text(12, 5, 35), std::string(35, ' ')) << "no warning: Lmin is 0";
}

TEST(Synthesis, FirstStartReplacesALossOfZeroBySmallestLoss)
{
    ProgramDriver d;
    d.run();
    EXPECT_EQ(d.text(8, 13, 17), "   L =  0.01 dB  ");
    EXPECT_FLOAT_EQ(d.session.design.L, 0.01f);
    EXPECT_NEAR(d.session.synthesis.Rt3, 43428.85f, 0.05f);
    EXPECT_NEAR(d.session.synthesis.Rp1, 87304.79f, 0.05f);
    const PanelValues v = panelValues(d);
    EXPECT_EQ(v.Rt1, "     0.03 ohm ");
    EXPECT_EQ(v.Rt3, "  43428.85 ohm ");
    EXPECT_EQ(v.Rp1, " 87304.79 ohm ");
}

TEST(Synthesis, ValuesAbove99999ShowTheirStarText)
{
    ProgramDriver d;
    d.enter("l", "100");
    d.run();
    const PanelValues v = panelValues(d);
    EXPECT_EQ(v.Rp3, "  ******** ohm ");
    EXPECT_EQ(v.Rt1, "    50.00 ohm ");
    EXPECT_EQ(v.Rt3, "      0.00 ohm ");
}

TEST(Synthesis, UnequalTerminationsBelowTheMinimumLossWarnAndShowNegativeArms)
{
    ProgramDriver d;
    d.enter("1", "75");
    d.enter("l", "3");
    d.run();
    EXPECT_EQ(d.text(12, 5, 20), "  Given L too small!");
    EXPECT_EQ(d.attribute(12, 7), warningColour);
    EXPECT_NEAR(d.session.synthesis.Rt2, -23.35f, 0.005f);
    EXPECT_NEAR(d.session.synthesis.Rp1, -160.62f, 0.005f);
    EXPECT_EQ(panelValues(d).Rt2, "   -23.35 ohm ");
    EXPECT_EQ(panelValues(d).Rp1, "  -160.62 ohm ");
}

TEST(Synthesis, MinimumLossKeyShowsLminThenLReturnsToItsLabel)
{
    ProgramDriver d;
    d.enter("1", "75");
    d.type("m");
    d.run();
    EXPECT_EQ(d.text(8, 13, 17), "Lmin =  5.72 dB  ");
    EXPECT_EQ(d.text(12, 5, 35), std::string(35, ' ')) << "L equals Lmin: no warning";

    ProgramDriver again;
    again.enter("1", "75");
    again.type("m");
    again.enter("2", "50");
    again.run();
    EXPECT_EQ(again.text(8, 13, 17), "   L =  5.72 dB  ");
}

TEST(Synthesis, MinimumLossWithEqualTerminationsBecomesSmallestLoss)
{
    ProgramDriver d;
    d.enter("l", "10");
    d.type("m");
    d.run();
    EXPECT_EQ(d.text(8, 13, 17), "   L =  0.01 dB  ");
    EXPECT_FLOAT_EQ(d.session.design.L, 0.01f);
}

TEST(Synthesis, WrongOrderShowsTheNoteEmptiesThePanelsAndKeepsTheResults)
{
    ProgramDriver d;
    d.enter("l", "10");
    d.enter("2", "75");
    d.run();
    EXPECT_EQ(d.text(12, 5, 18), "  Note: Ro1 >= Ro2");
    EXPECT_EQ(d.attribute(12, 7), warningColour);
    EXPECT_EQ(d.text(15, 5, 19), std::string(19, ' ')) << "the values are gone";
    EXPECT_EQ(d.text(22, 5, 40), std::string(40, ' '));
    EXPECT_EQ(d.text(14, 8, 11), " Rt1 =     ") << "the empty panels are drawn again";
    EXPECT_NEAR(d.session.synthesis.Rt3, 35.14f, 0.005f) << "the results of the last successful run stay";
}

TEST(Synthesis, MinimumLossInTheWrongOrderTakesTheLargerTerminationOverTheSmaller)
{
    ProgramDriver d;
    d.enter("2", "75");
    d.type("m");
    d.run();
    EXPECT_EQ(d.text(8, 13, 17), "Lmin =  5.72 dB  ");
    EXPECT_EQ(d.text(12, 5, 18), "  Note: Ro1 >= Ro2");
}

TEST(Synthesis, ZeroTerminationsBecomeFiftyOhms)
{
    ProgramDriver d;
    d.enter("2", "0");
    d.run();
    EXPECT_EQ(d.text(6, 24, 19), "  Ro2 =  50.0 ohm  ");
    d.enter("2", "100");
    d.enter("1", "0");
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(12, 5, 18), "  Note: Ro1 >= Ro2");
}

TEST(Synthesis, AFaultingLossGoesToTheFaultReEntryPoint)
{
    // K rounds to exactly 1: the T arms divide by zero.
    SynthesisResults results;
    EXPECT_THROW(synthesiseNetworks(50, 50, 1e-8f, results), Fault);
    // K beyond single precision.
    EXPECT_THROW(synthesiseNetworks(50, 50, 400, results), Fault);

    ProgramDriver d;
    d.enter("1", "75");
    d.enter("l", "400");
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ") << "the fault re-entry point resets the terminations";
    EXPECT_EQ(d.text(8, 13, 17), "   L =400.00 dB  ") << "L keeps its value";
}

TEST(Synthesis, NegativeEntriesAreMadePositive)
{
    ProgramDriver d;
    d.enter("1", "-75");
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  75.0 ohm  ");
}
