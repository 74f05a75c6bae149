/*
 * Checks that the saver key blanks the screen, waits for a fresh key and then rebuilds the main
 * screen at the synthesis level, with the waking key handled there as a command. Keys queued with
 * type() are there before the wait begins, while typeAfterWait() supplies one that arrives during
 * it. A run that ends by F7 returns 0, and one whose keys run out returns nullopt. Tests that give
 * no waking key therefore see the screen as it is during the wait.
 */
#include "support/program_driver.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro::testing {
namespace {

const std::string title = " Resistive attenuator design ";
const std::string synthesisRule = " -----------------------------------";
const std::string analysisRule = " --------------------------------";
const std::string ro1Prompt = "  Ro1 / ohm : ? ";
const std::string choicePrompt = "Choose  T or Pi  or  <- synt.:";

// Covers all 2400 cells, including rows 29 and 30, which ordinary scrolling never reaches.
void expectBlankScreen(const ProgramDriver& d)
{
    for (int row = 1; row <= 30; ++row)
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(d.screen().cell(row, column), Cell{}) << "row " << row << " column " << column;
}

// Samples marks from the top, the bottom and the synthesis side. The rule in row 5 matters most,
// as it is gone while the analysis is on. The legend starts with four blanks, hence column 5.
void expectMainScreen(const ProgramDriver& d)
{
    EXPECT_EQ(d.text(1, 25, static_cast<int>(title.size())), title);
    EXPECT_EQ(d.row(29), std::string(80, '_'));
    EXPECT_EQ(d.text(30, 5, 17), "< F1 > : info    ");
    EXPECT_EQ(d.text(5, 5, static_cast<int>(synthesisRule.size())), synthesisRule);
}

struct StartCase {
    const char* name;
    std::vector<KeyString> keys; // the keys up to and including the saver key
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << c.name; }

// The same saver must work from each of these places, and waking leads to the synthesis level from
// all of them.
const std::vector<StartCase> startCases{
    {"AtSynthesis", {keys::screenSaver}},
    {"AtCircuitSelection", {keys::tab, keys::screenSaver}},
    {"AfterAnalysis", {keys::tab, "t", keys::escape, keys::screenSaver}},
};

class ScreenSaverStart : public ::testing::TestWithParam<StartCase> {};

// No key arrives during the wait, so the run stops with the screen still blank and colour 0 turned
// black.
TEST_P(ScreenSaverStart, WaitBlanksScreenAndDarkensBackground)
{
    ProgramDriver d;
    for (const KeyString& key : GetParam().keys)
        d.type(key);
    EXPECT_EQ(d.run(), std::nullopt);
    EXPECT_EQ(d.headless.terminal.freshKeyWaits, 1);
    expectBlankScreen(d);
    EXPECT_EQ(d.screen().palette()[0], (Rgb{0, 0, 0}));
}

TEST_P(ScreenSaverStart, WakingRestoresBackgroundAndRebuildsAtSynthesisLevel)
{
    ProgramDriver d;
    for (const KeyString& key : GetParam().keys)
        d.type(key);
    // The waking key is not swallowed: "1" opens the entry of Ro1, whose prompt then stands in row
    // 12.
    d.headless.terminal.typeAfterWait("1");
    EXPECT_EQ(d.run(), std::nullopt);
    EXPECT_EQ(d.screen().palette()[0], (Rgb{0, 0, 40}));
    expectMainScreen(d);
    EXPECT_EQ(d.text(12, 5, static_cast<int>(ro1Prompt.size())), ro1Prompt);
}

INSTANTIATE_TEST_SUITE_P(ScreenSaver, ScreenSaverStart, ::testing::ValuesIn(startCases),
    [](const auto& info) { return std::string(info.param.name); });

// Had the queued "1" ended the wait, the screen would be drawn again; had F7 been obeyed, a file
// would have been saved. Neither may happen.
TEST(ScreenSaver, KeysAlreadyWaitingDoNotEndTheWait)
{
    ProgramDriver d;
    d.type(keys::screenSaver);
    d.type("1");
    d.type(keys::f7);
    EXPECT_EQ(d.run(), std::nullopt);
    EXPECT_EQ(d.headless.terminal.freshKeyWaits, 1);
    expectBlankScreen(d);
    EXPECT_EQ(d.screen().palette()[0], (Rgb{0, 0, 0}));
    EXPECT_TRUE(d.headless.files.files.empty());
}

TEST(ScreenSaver, F7WakeKeySavesAndEndsRun)
{
    ProgramDriver d;
    d.type(keys::screenSaver);
    d.headless.terminal.typeAfterWait(keys::f7);
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.headless.files.files.count(ProgramDriver::stateFile), 1u);
}

// These cells hold the rule and the prompt of the analysis when it is on, so blanks here show that
// waking did not bring it back.
TEST(ScreenSaver, WakingFromCircuitSelectionLeavesAnalysisOff)
{
    ProgramDriver d;
    d.type(keys::tab);
    d.type(keys::screenSaver);
    d.headless.terminal.typeAfterWait("x");
    EXPECT_EQ(d.run(), std::nullopt);
    expectMainScreen(d);
    EXPECT_EQ(d.text(5, 45, 35), std::string(35, ' '));
    EXPECT_EQ(d.text(6, 47, 33), std::string(33, ' '));
}

TEST(ScreenSaver, TabWakeKeySwitchesToAnalysisAgain)
{
    ProgramDriver d;
    d.type(keys::tab);
    d.type(keys::screenSaver);
    d.headless.terminal.typeAfterWait(keys::tab);
    EXPECT_EQ(d.run(), std::nullopt);
    // Forty cells from column 5 end at column 44, just before the analysis side begins, so this
    // finds the synthesis rule gone without touching the new one.
    EXPECT_EQ(d.text(5, 5, 40), std::string(40, ' '));
    EXPECT_EQ(d.text(5, 45, static_cast<int>(analysisRule.size())), analysisRule);
    EXPECT_EQ(d.text(6, 47, static_cast<int>(choicePrompt.size())), choicePrompt);
}

// Designs a pad for 75 ohm and 10 dB, then analyses a T of 40, 30 and 60 ohm. Both drivers below
// get exactly these keys, so any difference comes from the saver.
void typeDesignAndAnalysis(ProgramDriver& d)
{
    d.enter("1", "75");
    d.enter("l", "10");
    d.type(keys::tab);
    d.type("t");
    d.enter("1", "40");
    d.enter("2", "30");
    d.enter("3", "60");
    d.type(keys::escape);
}

TEST(ScreenSaver, DesignValuesAndAnalysisResultsSurvive)
{
    ProgramDriver plain;
    typeDesignAndAnalysis(plain);
    ASSERT_EQ(plain.run(), std::nullopt);

    ProgramDriver saved;
    typeDesignAndAnalysis(saved);
    saved.type(keys::screenSaver);
    saved.headless.terminal.typeAfterWait("x");
    ASSERT_EQ(saved.run(), std::nullopt);

    const DesignValues& before = plain.session.design;
    const DesignValues& after = saved.session.design;
    EXPECT_EQ(after.Ro1, 75.0f);
    EXPECT_EQ(after.L, 10.0f);
    // Exact comparison of floats is right here, as the values should be kept through the wait or
    // worked out again from the same input.
    for (auto value : {&DesignValues::Ro1, &DesignValues::Ro2, &DesignValues::L, &DesignValues::Rt1, &DesignValues::Rt2,
             &DesignValues::Rt3})
        EXPECT_EQ(after.*value, before.*value);
    for (auto result : {&AnalysisResults::Ri1, &AnalysisResults::Ri2, &AnalysisResults::RL1, &AnalysisResults::RL2,
             &AnalysisResults::totalLoss})
        EXPECT_EQ(saved.session.tAnalysis.*result, plain.session.tAnalysis.*result);
    // Guards the comparison above, which two analyses that never ran would also pass with zeros.
    EXPECT_NE(saved.session.tAnalysis.totalLoss, 0.0f);
    EXPECT_EQ(saved.text(6, 7, 15), "Ro1 =  75.0 ohm");
    // The synthesis panel is drawn again from the same values.
    for (int row = 6; row <= 22; ++row)
        EXPECT_EQ(saved.text(row, 1, 40), plain.text(row, 1, 40)) << "row " << row;
}

} // namespace
} // namespace velkaro::testing
