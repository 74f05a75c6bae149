// Standard values for a whole step attenuator: the branch and bound against
// every combination of the sections' builds, and never worse than rounding
// each section alone.

#include "rf/step_choice.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <ostream>
#include <vector>

using namespace velkaro::rf;

namespace {

struct ChoiceCase {
    const char* name;
    double ro;
    double switchOhm;
    std::vector<double> stepsDb;
    std::vector<PadType> types;
    ESeries series;
    const char* targets;
    friend std::ostream& operator<<(std::ostream& out, const ChoiceCase& row) { return out << row.name; }
};

StepAttenuator idealOf(const ChoiceCase& c)
{
    Result<StepAttenuator> ideal = designStepAttenuator(c.ro, c.switchOhm, c.stepsDb, c.types);
    EXPECT_TRUE(ideal) << ideal.error().message;
    return *ideal;
}

class JointChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Every combination of the builds within the widths the search ended at.
TEST_P(JointChoice, IsTheBestOfEveryCombination)
{
    const ChoiceCase& c = GetParam();
    const StepAttenuator ideal = idealOf(c);
    const StepTargets targets = *parseStepTargets(c.targets);
    constexpr int perSide = 2;
    const Result<StepChoice> choice = chooseStepValues(ideal, targets, c.series, PartsPerArm::One, {perSide, perSide, perSide});
    ASSERT_TRUE(choice) << choice.error().message;
    ASSERT_EQ(ideal.sections.size(), 3u);
    std::cout << c.name << " widths " << choice->neighboursPerSide[0] << choice->neighboursPerSide[1]
              << choice->neighboursPerSide[2] << " cands " << choice->candidates[0] << " " << choice->candidates[1] << " " << choice->candidates[2] << " alone " << choice->aloneObjective.worstCost << " joint "
              << choice->chosenObjective.worstCost << " visited " << choice->partialChoices << std::endl;

    std::vector<std::vector<SectionBuild>> all;
    for (std::size_t i = 0; i < 3; ++i)
        all.push_back(sectionNeighbourhood(ideal.sections[i].pad, c.ro, c.series, PartsPerArm::One,
                                           perSide));
    StepObjective best{INFINITY, INFINITY};
    for (const SectionBuild& a : all[0])
        for (const SectionBuild& b : all[1])
            for (const SectionBuild& d : all[2]) {
                const StepObjective objective = stepObjective(ideal, {a, b, d}, targets);
                if (objective < best)
                    best = objective;
            }
    EXPECT_DOUBLE_EQ(choice->chosenObjective.worstCost, best.worstCost);
    EXPECT_NEAR(choice->chosenObjective.costSum, best.costSum, 1e-9 * best.costSum);
    EXPECT_LE(choice->chosenObjective.worstCost, choice->aloneObjective.worstCost);
    std::cout << c.name << " widths " << choice->neighboursPerSide[0] << choice->neighboursPerSide[1]
              << choice->neighboursPerSide[2] << " alone " << choice->aloneObjective.worstCost << " joint "
              << choice->chosenObjective.worstCost << " visited " << choice->partialChoices << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    ThreeSectionsE12, JointChoice,
    ::testing::ValuesIn(std::vector<ChoiceCase>{
        {"T_1_2_4", 50, 0, {1, 2, 4}, std::vector<PadType>(3, PadType::T), ESeries::E12, "rl>=30,loss=+-0.1"},
        {"Pi_2_4_8_switches", 50, 0.8, {2, 4, 8}, std::vector<PadType>(3, PadType::Pi), ESeries::E12,
         "rl>=30,loss=+-0.1"},
        {"Mixed_75_step_percent", 75, 0.3, {1, 5, 10}, {PadType::T, PadType::Pi, PadType::BridgedT}, ESeries::E12,
         "rl>=20,step=+-0.2+2%"},
    }));

TEST(JointChoice, TimeLarge)
{
    for (auto [n, series] : {std::pair{3, ESeries::E24}, std::pair{5, ESeries::E24}, std::pair{6, ESeries::E96}, std::pair{10, ESeries::E24}}) {
        std::vector<double> steps;
        for (int i = 0; i < n; ++i)
            steps.push_back(std::ldexp(n == 10 ? 0.1 : 1.0, i));
        std::vector<PadType> types;
        for (double s : steps)
            types.push_back(*bestSectionType(50, s, series, PartsPerArm::One, *parseStepTargets(defaultTargets)));
        const StepAttenuator ideal = *designStepAttenuator(50, 0, steps, types);
        for (auto t : types) std::cout << padTypeName(t) << " ";
        std::cout << std::endl;
        auto t0 = std::chrono::steady_clock::now();
        const Result<StepChoice> choice = chooseStepValues(ideal, *parseStepTargets(defaultTargets), series, PartsPerArm::One);
        auto t1 = std::chrono::steady_clock::now();
        std::cout << n << " sections: " << std::chrono::duration<double>(t1 - t0).count() << " s alone "
                  << choice->aloneObjective.worstCost << " joint " << choice->chosenObjective.worstCost << " visited "
                  << choice->partialChoices << " candidates";
        for (auto k : choice->candidates)
            std::cout << " " << k;
        std::cout << " widths";
        for (auto k : choice->neighboursPerSide)
            std::cout << " " << k;
        std::cout << std::endl;
    }
}

} // namespace
