#include "rf/build_spec.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace velkaro::rf;

namespace {

BuildSpec parsed(const char* text)
{
    auto spec = parseBuildSpec(text);
    if (auto* error = std::get_if<SpecError>(&spec))
        ADD_FAILURE() << text << ": " << error->message;
    return std::holds_alternative<BuildSpec>(spec) ? std::get<BuildSpec>(spec) : BuildSpec{};
}

} // namespace

TEST(BuildSpec, ReturnLossAndLossWithAMargin)
{
    BuildSpec spec = parsed("rl>=20,loss=10+-0.5");
    EXPECT_DOUBLE_EQ(spec.maxReflection1, 0.1);
    EXPECT_DOUBLE_EQ(spec.maxReflection2, 0.1);
    EXPECT_DOUBLE_EQ(spec.minLossRatio, std::pow(10.0, 0.95));
    EXPECT_DOUBLE_EQ(spec.maxLossRatio, std::pow(10.0, 1.05));
    EXPECT_TRUE(spec.met(0.09, 0.1, 10));
    EXPECT_FALSE(spec.met(0.11, 0.01, 10));
    EXPECT_FALSE(spec.met(0.01, 0.01, std::pow(10.0, 1.06)));
}

TEST(BuildSpec, OnePortVswrBoundsAndSpacesAndUnits)
{
    BuildSpec spec = parsed(" RL1 >= 26 dB , vswr2<=1.5, loss >= 6dB, loss<=6.5 ");
    EXPECT_DOUBLE_EQ(spec.maxReflection1, std::pow(10.0, -1.3));
    EXPECT_DOUBLE_EQ(spec.maxReflection2, 0.2);
    EXPECT_DOUBLE_EQ(spec.minLossRatio, std::pow(10.0, 0.6));
    EXPECT_DOUBLE_EQ(spec.maxLossRatio, std::pow(10.0, 0.65));
    EXPECT_DOUBLE_EQ(parsed("loss=3\u00b10.1").maxLossRatio, std::pow(10.0, 0.31));
}

TEST(BuildSpec, TheTighterOfTwoLimitsHolds)
{
    BuildSpec spec = parsed("rl>=20,rl2>=30");
    EXPECT_DOUBLE_EQ(spec.maxReflection1, 0.1);
    EXPECT_DOUBLE_EQ(spec.maxReflection2, std::pow(10.0, -1.5));
}

TEST(BuildSpec, UnclearConditionsAreRefusedNamingThem)
{
    for (const char* text : {"", "rl>20", "rl>=", "rl>=20,", "gain>=3", "loss=10", "loss=10+-", "rl<=20",
                             "vswr<=0.5", "loss=10+--1", "rl>=20dBm", "rl>=abc"}) {
        auto spec = parseBuildSpec(text);
        EXPECT_TRUE(std::holds_alternative<SpecError>(spec)) << text;
    }
    auto spec = parseBuildSpec("rl>=20,gain>=3");
    EXPECT_NE(std::get<SpecError>(spec).message.find("gain>=3"), std::string::npos);
}
