// The closed forms the yield run uses, held against the engine's nodal
// analysis of the same pads, every type, designed and perturbed.

#include "rf/pad_figures.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

using namespace velkaro::rf;

namespace {

constexpr double agreement = 1e-11;

struct Design {
    const char* name;
    PadType type;
    double ro1, ro2, lossDb;
    friend std::ostream& operator<<(std::ostream& out, const Design& row) { return out << row.name; }
};

const Design designs[] = {
    {"T_50_50_10dB", PadType::T, 50, 50, 10},        {"T_75_50_20dB", PadType::T, 75, 50, 20},
    {"T_50_75_6dB", PadType::T, 50, 75, 6},          {"Pi_600_50_40dB", PadType::Pi, 600, 50, 40},
    {"Pi_50_50_1dB", PadType::Pi, 50, 50, 1},        {"H_75_50_10dB", PadType::H, 75, 50, 10},
    {"O_50_75_15dB", PadType::O, 50, 75, 15},        {"BridgedT_50_50_10dB", PadType::BridgedT, 50, 50, 10},
    {"BridgedT_600_600_3dB", PadType::BridgedT, 600, 600, 3}, {"L_75_50", PadType::L, 75, 50, 0},
    {"L_50_600", PadType::L, 50, 600, 0},            {"T_1e6_1_80dB", PadType::T, 1e6, 1, 80},
};

class ClosedForms : public ::testing::TestWithParam<Design> {};

void expectRelative(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, agreement * std::fabs(expected)) << what;
}

} // namespace

TEST_P(ClosedForms, AgreeWithTheNodalAnalysisOfThePadAndOfItsBuilds)
{
    const Design& row = GetParam();
    Result<Pad> designed = designPad(row.type, row.ro1, row.ro2, row.lossDb);
    ASSERT_TRUE(designed) << designed.error().message;
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> spread(0.7, 1.3);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<double> ohms;
        for (const Resistor& resistor : designed->resistors)
            ohms.push_back(trial == 0 ? resistor.ohm : resistor.ohm * spread(engine));
        Result<Pad> pad = makePad(row.type, row.ro1, row.ro2, ohms);
        ASSERT_TRUE(pad);
        Analysis analysis = analyse(*pad).value();
        PadFigures figures = closedFormFigures(row.type, row.ro1, row.ro2, ohms);
        std::string what = "trial " + std::to_string(trial);
        expectRelative(figures.ri1, analysis.port1.resistance, what);
        expectRelative(figures.ri2, analysis.port2.resistance, what);
        EXPECT_NEAR(10 * std::log10(figures.lossRatio), analysis.lossDb, 1e-10 * (1 + analysis.lossDb)) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ClosedForms, ::testing::ValuesIn(designs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PadFigures, ShortsAndOpensGoToTheNodalAnalysis)
{
    std::vector<double> shorted = {0, 10, open};
    Result<PadFigures> figures = padFigures(PadType::T, 50, 50, shorted);
    ASSERT_TRUE(figures);
    EXPECT_DOUBLE_EQ(figures->ri1, 60);
    EXPECT_DOUBLE_EQ(figures->ri2, 60);
    EXPECT_DOUBLE_EQ(figures->lossRatio, (110.0 / 50) * (110.0 / 50) / 4); // (Vs / V2)^2 Ro2 / 4 Ro1
    EXPECT_EQ(reflectionMagnitude(open, 50), 1);
}
