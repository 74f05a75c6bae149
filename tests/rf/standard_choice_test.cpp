// Standard values chosen together: never worse than rounding each arm on
// both figures at once, the pad as built analysed from the chosen values,
// and the balanced pads kept balanced.

#include "rf/standard_choice.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace velkaro::rf;

namespace {

struct Choice {
    const char* name;
    PadType type;
    double ro1, ro2, lossDb;
    ESeries series;
    PartsPerArm parts;
    friend std::ostream& operator<<(std::ostream& out, const Choice& row) { return out << row.name; }
};

const Choice choices[] = {
    {"T_75_50_10dB_E24", PadType::T, 75, 50, 10, ESeries::E24, PartsPerArm::One},
    {"Pi_75_50_10dB_E24", PadType::Pi, 75, 50, 10, ESeries::E24, PartsPerArm::One},
    {"T_50_50_6dB_E12", PadType::T, 50, 50, 6, ESeries::E12, PartsPerArm::One},
    {"Pi_50_50_3dB_E6", PadType::Pi, 50, 50, 3, ESeries::E6, PartsPerArm::One},
    {"T_75_50_10dB_E96", PadType::T, 75, 50, 10, ESeries::E96, PartsPerArm::One},
    {"T_50_50_20dB_E192_pairs", PadType::T, 50, 50, 20, ESeries::E192, PartsPerArm::Two},
    {"Pi_600_50_30dB_E24_pairs", PadType::Pi, 600, 50, 30, ESeries::E24, PartsPerArm::Two},
    {"H_75_50_10dB_E24", PadType::H, 75, 50, 10, ESeries::E24, PartsPerArm::One},
    {"O_50_75_15dB_E48", PadType::O, 50, 75, 15, ESeries::E48, PartsPerArm::One},
    {"BridgedT_50_50_10dB_E24", PadType::BridgedT, 50, 50, 10, ESeries::E24, PartsPerArm::One},
    {"L_75_50_E24_pairs", PadType::L, 75, 50, 0, ESeries::E24, PartsPerArm::Two},
};

class ChosenTogether : public ::testing::TestWithParam<Choice> {};

double worse(const Analysis& analysis) { return std::min(analysis.port1.returnLossDb, analysis.port2.returnLossDb); }

} // namespace

TEST_P(ChosenTogether, IsNeverWorseThanRoundingEachArmOnBothFigures)
{
    const Choice& row = GetParam();
    Pad ideal = designPad(row.type, row.ro1, row.ro2, row.lossDb).value();
    double wanted = analyse(ideal).value().lossDb;
    for (Preference preference : {Preference::ReturnLoss, Preference::Loss}) {
        StandardChoice choice = chooseStandardValues(ideal, wanted, row.series, row.parts, preference).value();
        const StandardBuild& chosen = choice.chosen;
        const StandardBuild& nearest = choice.nearest;
        bool worseReturnLoss = worse(chosen.analysis) < worse(nearest.analysis);
        bool worseLoss = std::fabs(chosen.lossErrorDb) > std::fabs(nearest.lossErrorDb);
        EXPECT_FALSE(worseReturnLoss && worseLoss);
        if (preference == Preference::ReturnLoss)
            EXPECT_GE(std::min(worse(chosen.analysis), returnLossCeilingDb),
                      std::min(worse(nearest.analysis), returnLossCeilingDb) - returnLossResolutionDb);
        else
            EXPECT_LE(std::fabs(chosen.lossErrorDb), std::fabs(nearest.lossErrorDb) + lossResolutionDb);

        // The pad as built is the chosen values, analysed afresh.
        for (const StandardBuild* build : {&chosen, &nearest}) {
            ASSERT_EQ(build->arms.size(), ideal.resistors.size());
            std::vector<double> ohms;
            for (std::size_t r = 0; r < build->arms.size(); ++r) {
                ohms.push_back(build->arms[r].ohm());
                EXPECT_EQ(build->pad.resistors[r].ohm, build->arms[r].ohm());
                for (double part : build->arms[r].parts())
                    EXPECT_TRUE(std::binary_search(standardValues(row.series).begin(),
                                                   standardValues(row.series).end(), part));
            }
            Analysis fresh = analyse(makePad(row.type, row.ro1, row.ro2, ohms).value()).value();
            EXPECT_EQ(fresh.lossDb, build->analysis.lossDb);
            EXPECT_EQ(fresh.port1.resistance, build->analysis.port1.resistance);
            EXPECT_EQ(build->lossErrorDb, fresh.lossDb - wanted);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pads, ChosenTogether, ::testing::ValuesIn(choices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardChoice, ChoosingTogetherGainsOnACommonPad)
{
    // 75 to 50 ohm, 10 dB in E24: the arms rounded alone lose return loss
    // that a neighbouring combination keeps.
    Pad ideal = designPad(PadType::T, 75, 50, 10).value();
    StandardChoice choice =
        chooseStandardValues(ideal, 10, ESeries::E24, PartsPerArm::One, Preference::ReturnLoss).value();
    EXPECT_GT(worse(choice.chosen.analysis), worse(choice.nearest.analysis));
}

TEST(StandardChoice, BalancedHalvesStayEqual)
{
    Pad h = designPad(PadType::H, 75, 50, 10).value();
    StandardChoice choice = chooseStandardValues(h, 10, ESeries::E24, PartsPerArm::Two, Preference::ReturnLoss).value();
    EXPECT_EQ(choice.chosen.arms[0].ohm(), choice.chosen.arms[1].ohm());
    EXPECT_EQ(choice.chosen.arms[2].ohm(), choice.chosen.arms[3].ohm());
    Pad o = designPad(PadType::O, 75, 50, 10).value();
    StandardChoice oChoice = chooseStandardValues(o, 10, ESeries::E24, PartsPerArm::One, Preference::Loss).value();
    EXPECT_EQ(oChoice.chosen.arms[2].ohm(), oChoice.chosen.arms[3].ohm());
}

TEST(StandardChoice, PairsComeCloserThanSingleParts)
{
    Pad ideal = designPad(PadType::Pi, 50, 50, 10).value();
    StandardChoice one = chooseStandardValues(ideal, 10, ESeries::E24, PartsPerArm::One, Preference::ReturnLoss).value();
    StandardChoice two = chooseStandardValues(ideal, 10, ESeries::E24, PartsPerArm::Two, Preference::ReturnLoss).value();
    EXPECT_GT(worse(two.chosen.analysis), worse(one.chosen.analysis));
    EXPECT_GT(worse(two.chosen.analysis), returnLossCeilingDb);
}
