/*
 * Tests the single-precision analysis of T and Pi networks in three ways: against worked examples,
 * at its numerical edges, and against separate circuit formulas in double precision. All of them
 * go through one helper that picks the T or Pi formulas and passes the arms by reference. The
 * formulas may change those arms, so a test that needs the original values must copy or use them
 * before the call. The edge cases cover zero arms, exactly matched ports, very large losses and
 * sums that cancel.
 */
#include "formulas/network_formulas.hpp"
#include "console/fault.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

using namespace velkaro;

namespace {

enum class Kind { T, Pi };

// The field tolerance applies to the loss alone, because the examples show it with different
// numbers of decimals. Resistances and return losses have fixed tolerances in the test.
struct WorkedExample {
    const char* name;
    Kind kind;
    float Ro1, Ro2, arm1, arm2, arm3;
    float Ri1, Ri2, RL1, RL2, loss; // as shown on the screen, to its last place
    double tolerance;               // half a unit of the last place shown
    friend std::ostream& operator<<(std::ostream& out, const WorkedExample& e) { return out << e.name; }
};

// The arms are references because a zero arm is replaced in the caller's own variable, as a test
// below relies on. For the same reason literals cannot be passed.
AnalysisResults analyse(Kind kind, float Ro1, float Ro2, float& a1, float& a2, float& a3)
{
    AnalysisResults results;
    if (kind == Kind::T)
        analyseTFormulas(Ro1, Ro2, NetworkArms{a1, a2, a3}, results);
    else
        analysePiFormulas(Ro1, Ro2, NetworkArms{a1, a2, a3}, results);
    return results;
}

class NetworkFormulas : public ::testing::TestWithParam<WorkedExample> {};

} // namespace

TEST_P(NetworkFormulas, MatchTheWorkedExamples)
{
    // A copy, since GetParam returns a constant and the call needs arms it can change.
    WorkedExample e = GetParam();
    const AnalysisResults r = analyse(e.kind, e.Ro1, e.Ro2, e.arm1, e.arm2, e.arm3);
    // Half of the last place shown: 0.005 for resistances with two decimals, 0.05 for return
    // losses with one.
    EXPECT_NEAR(r.Ri1, e.Ri1, 0.005);
    EXPECT_NEAR(r.Ri2, e.Ri2, 0.005);
    EXPECT_NEAR(r.RL1, e.RL1, 0.05);
    EXPECT_NEAR(r.RL2, e.RL2, 0.05);
    EXPECT_NEAR(r.totalLoss, e.loss, e.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Analysis, NetworkFormulas,
    ::testing::Values(
        WorkedExample{"TFiftyOhmTenDecibels", Kind::T, 50, 50, 25.97f, 25.97f, 35.14f, 50, 50, 89.1f, 89.1f, 10, 0.005},
        WorkedExample{
            "TMinimumLossLNetwork", Kind::T, 75, 50, 43.30127f, 0, 86.60254f, 75, 50, 145.9f, 138.8f, 5.72f, 0.005},
        WorkedExample{"TAllArmsShorted", Kind::T, 50, 50, 0, 0, 0, 0, 0, 0, 0, 168, 0.5},
        WorkedExample{
            "PiFiftyOhmTenDecibels", Kind::Pi, 50, 50, 96.25f, 96.25f, 71.15f, 50, 50, 107.0f, 107.0f, 10, 0.005},
        WorkedExample{"PiAllArmsShorted", Kind::Pi, 50, 50, 0, 0, 0, 0, 0, 0, 0, 177.5f, 0.05},
        WorkedExample{"PiStraightConnection", Kind::Pi, 50, 50, 1e10f, 1e10f, 0, 50, 50, 138.8f, 138.8f, 0, 0.005}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkFormulas, ZeroArmsBecomeAShortOf1e7OhmInTheirCells)
{
    float a1 = 43.30127f, a2 = 0, a3 = 86.60254f;
    analyse(Kind::T, 75, 50, a1, a2, a3);
    EXPECT_EQ(a2, 1e-7f);
    EXPECT_EQ(a1, 43.30127f);
    // Negative zero compares equal to zero, so it too must become a positive 1e-7.
    float b1 = -0.0f, b2 = 0, b3 = 0;
    analyse(Kind::Pi, 50, 50, b1, b2, b3);
    EXPECT_EQ(b1, 1e-7f);
}

TEST(NetworkFormulas, MatchedPortGuardMovesAnExactMatchBy1e5Ohm)
{
    float a1 = 43.30127f, a2 = 0, a3 = 86.60254f;
    const AnalysisResults r = analyse(Kind::T, 75, 50, a1, a2, a3);
    // The guard adds 1e-5 in extended precision, and rounding to float comes last. Floats near 75
    // are 7.63e-6 apart, so the sum lands one step up at 75.0000076. Near 50 they are 3.81e-6
    // apart, and it lands three steps up at 50.0000114.
    EXPECT_EQ(r.Ri1, static_cast<float>(75.0L + 1e-5f));
    EXPECT_EQ(r.Ri2, static_cast<float>(50.0L + 1e-5f));
    EXPECT_FLOAT_EQ(r.Ri1, 75.0000076f);
    EXPECT_FLOAT_EQ(r.Ri2, 50.0000114f);
}

TEST(NetworkFormulas, MatchedPortOfHighTerminationUsesTheNextFloatInsteadOfFaulting)
{
    // From 256 up, floats are at least 3.05e-5 apart, so adding 1e-5 would round back to the same
    // value and leave an exact match, whose return loss is infinite. The result must be the next
    // float instead. At 300 ohm that leaves a reflection of about 5e-8, or some 146 dB.
    for (float Ro : {300.0f, 600.0f, 256.0f, 1e6f}) {
        float a1 = 0, a2 = 0, a3 = 1e30f; // a straight wire: both ports exactly matched
        const AnalysisResults r = analyse(Kind::T, Ro, Ro, a1, a2, a3);
        EXPECT_EQ(r.Ri1, std::nextafter(Ro, HUGE_VALF)) << Ro;
        EXPECT_EQ(r.Ri2, std::nextafter(Ro, HUGE_VALF)) << Ro;
        EXPECT_TRUE(std::isfinite(r.RL1) && r.RL1 > 100) << Ro;
    }
}

TEST(NetworkFormulas, LossBeyondSinglePrecisionPowerRatioIsStillComputed)
{
    // The zero shunt becomes 1e-7 ohm between two arms of 1e9, which gives a power ratio near 1e46
    // and a loss of about 460 dB. A float ends near 3.4e38, or 385 dB, so the ratio cannot be held
    // in single precision.
    float a1 = 1e9f, a2 = 1e9f, a3 = 0;
    const AnalysisResults r = analyse(Kind::T, 50, 50, a1, a2, a3);
    EXPECT_GT(r.totalLoss, 400);
    EXPECT_TRUE(std::isfinite(r.totalLoss));
}

TEST(NetworkFormulas, NegativeArmsThatCancelASumFault)
{
    // The second arm and the load sum to exactly zero, and that sum is a divisor in both networks.
    // The call must throw instead of returning an infinity.
    float a1 = 10, a2 = -50, a3 = 10; // Rt2 = -Ro2
    EXPECT_THROW(analyse(Kind::T, 50, 50, a1, a2, a3), Fault);
    float b1 = 10, b2 = -50, b3 = 10; // Rp2 = -Ro2
    EXPECT_THROW(analyse(Kind::Pi, 50, 50, b1, b2, b3), Fault);
}

namespace {

// The same quantities by plain circuit theory, in double: the port
// resistances of the ladder, and the load voltage for a 1 V source behind Ro1.
struct Reference {
    double Ri1, Ri2, loss;
};

// The sum must not be zero; the random test draws both values from 1 ohm upwards.
double parallel(double a, double b) { return a * b / (a + b); }

Reference referenceT(double Ro1, double Ro2, double R1, double R2, double R3)
{
    // Ri1 less R1 is the shunt in parallel with the output side, which sets the centre voltage.
    // For 50 ohm ends and arms 25.97, 25.97 and 35.14 that part is 24.03, the centre is at 0.240 V
    // and the load at 0.158 V. The load then takes 0.0005 W of the 0.005 W available, a loss of 10
    // dB.
    const double Ri1 = R1 + parallel(R3, R2 + Ro2);
    const double Ri2 = R2 + parallel(R3, R1 + Ro1);
    const double node = Ri1 > 0 ? (Ri1 - R1) / (Ro1 + Ri1) : 0; // voltage at the centre node
    const double load = node * Ro2 / (R2 + Ro2);
    const double delivered = load * load / Ro2, available = 1.0 / (4 * Ro1);
    return {Ri1, Ri2, -10 * std::log10(delivered / available)};
}

Reference referencePi(double Ro1, double Ro2, double R1, double R2, double R3)
{
    const double Ri1 = parallel(R1, R3 + parallel(R2, Ro2));
    const double Ri2 = parallel(R2, R3 + parallel(R1, Ro1));
    // The source divides its 1 V between Ro1 and the port, and R3 then divides the port voltage
    // with R2 in parallel with the load.
    const double port1 = Ri1 / (Ro1 + Ri1);
    const double load = port1 * parallel(R2, Ro2) / (R3 + parallel(R2, Ro2));
    const double delivered = load * load / Ro2, available = 1.0 / (4 * Ro1);
    return {Ri1, Ri2, -10 * std::log10(delivered / available)};
}

} // namespace

TEST(NetworkFormulas, AgreeWithPlainCircuitTheoryOnRandomNetworks)
{
    // A fixed seed makes a failure repeatable with the same standard library. The range starts at
    // 1 ohm, so no arm is zero and no sum can cancel.
    std::mt19937 random(20261223);
    std::uniform_real_distribution<float> resistance(1.0f, 2000.0f);
    for (int i = 0; i < 200; ++i) {
        const float Ro1 = resistance(random), Ro2 = resistance(random);
        float a1 = resistance(random), a2 = resistance(random), a3 = resistance(random);
        const Kind kind = i % 2 ? Kind::T : Kind::Pi;
        // Computed before the call to analyse, which is free to change the arms.
        const Reference expected =
            kind == Kind::T ? referenceT(Ro1, Ro2, a1, a2, a3) : referencePi(Ro1, Ro2, a1, a2, a3);
        const AnalysisResults r = analyse(kind, Ro1, Ro2, a1, a2, a3);
        EXPECT_NEAR(r.Ri1, expected.Ri1, expected.Ri1 * 1e-6) << i;
        EXPECT_NEAR(r.Ri2, expected.Ri2, expected.Ri2 * 1e-6) << i;
        // The loss constants are rounded to five figures: agreement to 1e-4 relative.
        EXPECT_NEAR(r.totalLoss, expected.loss, std::fabs(expected.loss) * 1e-4 + 1e-4) << i;
    }
}
