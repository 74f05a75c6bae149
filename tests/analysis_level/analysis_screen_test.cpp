/*
 * Drives the program with typed keys and checks the screen text, the stored design and the saved
 * files at the circuit selection level and in the T and Pi analyses. Each test types its keys,
 * calls run, and then reads what the run left behind. Screen text is looked up by row, column and
 * length, so the expected strings carry their padding blanks. Input files go into the headless
 * file map before the run.
 */
#include "support/program_driver.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

// Tab to the circuit selection level, then a network.
void chooseNetwork(ProgramDriver& d, const char* network)
{
    d.type(keys::tab);
    d.type(network);
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

} // namespace

// The rule moves from the left half of row 5 to the right: columns 5 to 44 go blank, and the
// dashes start at column 46.
TEST(CircuitSelection, TabMovesTheRuleAndShowsThePrompt)
{
    ProgramDriver d;
    d.type(keys::tab);
    d.run();
    EXPECT_EQ(d.text(5, 5, 40), blanks(40));
    EXPECT_EQ(d.text(5, 45, 33), " --------------------------------");
    EXPECT_EQ(d.text(6, 47, 34), "Choose  T or Pi  or  <- synt.:    ");
    EXPECT_EQ(d.text(15, 5, 14), "     0.03 ohm ") << "the synthesis values stay";
}

// Going back takes two steps: Escape leaves the analysis for the selection level, and only from
// there does K lead on to synthesis.
TEST(CircuitSelection, BackToSynthesisRestoresTheRuleAndKeepsTheRightHalf)
{
    ProgramDriver d;
    chooseNetwork(d, "t");
    d.type(keys::escape);
    d.type("K"); // acts as the left arrow
    d.run();
    EXPECT_EQ(d.text(5, 5, 36), " -----------------------------------");
    EXPECT_EQ(d.text(5, 41, 39), blanks(39));
    EXPECT_EQ(d.text(6, 47, 31), blanks(31));
    EXPECT_EQ(d.text(14, 47, 5), "when:") << "the last analysis stays on the screen";
    EXPECT_EQ(d.text(8, 46, 11), " Rt1 =     ");
}

// At the synthesis level 1 opens an entry at row 12, column 5, so blanks there show that the key
// was not passed on to it.
TEST(CircuitSelection, KeysOfOtherLevelsDoNothingHere)
{
    ProgramDriver d;
    d.type(keys::tab);
    for (const KeyString& key : {keys::f5, keys::f6, keys::right, KeyString("1"), KeyString("m"), KeyString("M")})
        d.type(key);
    d.run();
    EXPECT_EQ(d.printed(), "");
    EXPECT_EQ(d.text(12, 5, 35), blanks(35));
    EXPECT_EQ(d.text(6, 47, 34), "Choose  T or Pi  or  <- synt.:    ");
}

TEST(CircuitSelection, SevenOrCapitalASavesAndEndsTheRun)
{
    // Each key needs a driver of its own, because the key ends the run.
    for (const KeyString& key : {keys::f7, KeyString("A")}) {
        ProgramDriver d;
        d.type(keys::tab);
        d.type(key);
        EXPECT_EQ(d.run(), 0);
        EXPECT_EQ(d.headless.files.files.count("padro.dat"), 1u);
    }
}

TEST(TAnalysis, DrawsThePanelAndShowsTheResultsAtOnce)
{
    ProgramDriver d;
    // Cleared first, so that the arm values on the screen must have come from padro.dat. Items
    // five to seven of the record are the T's arms, eight to ten the Pi's.
    d.session.design = {};
    d.headless.files.files["padro.dat"] = "50,50,10,0,25.97,25.97,35.14,0,0,0,\"\",\"\",\"\",\"\"\r\n";
    chooseNetwork(d, "t");
    d.run();
    EXPECT_EQ(d.text(6, 47, 30), "for T-attenuator:             ");
    const std::string line(1, static_cast<char>(196));
    // Two line characters, the 11 of the Rt1 label and five more put the junction at column 44 +
    // 18 = 62, right above the stem checked in row 9.
    EXPECT_EQ(d.text(8, 44, 35),
        line + line + " Rt1 =     " + std::string(5, line[0]) + static_cast<char>(194) + std::string(5, line[0]) +
            " Rt2 =   " + line + line);
    EXPECT_EQ(d.text(9, 44, 12), "   25.97 ohm");
    EXPECT_EQ(d.text(9, 62, 1), std::string(1, static_cast<char>(179)));
    EXPECT_EQ(d.text(9, 66, 12), "   25.97 ohm");
    EXPECT_EQ(d.text(10, 53, 10), "     Rt3 =");
    EXPECT_EQ(d.text(11, 55, 12), "   35.14 ohm");
    EXPECT_EQ(d.text(14, 47, 5), "when:");
    EXPECT_EQ(d.text(15, 47, 33), "Ro1 = 50.0 ohm and Ro2 = 50.0 ohm");
    EXPECT_EQ(d.text(17, 47, 31), "->                           <-");
    EXPECT_EQ(d.text(19, 47, 33), "Ri =  50.00 ohm   Ri =  50.00 ohm");
    // The arms are rounded to two decimals, which leaves a small mismatch: Ri is 25.97 + 35.14 *
    // 75.97 / 111.11 = 49.9965, and 20 log10(99.9965 / 0.0035) is about 89.1.
    EXPECT_EQ(d.text(20, 47, 32), "RL =   89.1 dB    RL =   89.1 dB");
    EXPECT_EQ(d.text(22, 47, 23), "Total loss =  10.00 dB ");
    EXPECT_EQ(d.attribute(19, 47), 7);
}

TEST(TAnalysis, EntriesAreStoredAsTypedAndRecomputeTheResults)
{
    ProgramDriver d;
    chooseNetwork(d, "T");
    d.enter("1", "25.97");
    d.enter("2", "25.97");
    d.enter("3", "35.14");
    // Arm 3 is entered a second time, so the new value must replace 35.14 both in the design and
    // on the screen, with its sign kept.
    d.enter("3", "-35");
    d.run();
    EXPECT_EQ(d.session.design.Rt3, -35.0f) << "no absolute value in an analysis";
    EXPECT_EQ(d.text(11, 55, 12), "  -35.00 ohm");
    EXPECT_EQ(d.text(13, 58, 22), blanks(22)) << "the entry line is cleared";
    EXPECT_EQ(d.session.design.Rt1, 25.97f);
}

TEST(TAnalysis, AllShortedArmsShowStarsForTheTotalLoss)
{
    ProgramDriver d;
    chooseNetwork(d, "t");
    d.run();
    EXPECT_EQ(d.text(22, 47, 23), "Total loss = ****** dB ");
    EXPECT_EQ(d.text(19, 47, 33), "Ri =   0.00 ohm   Ri =   0.00 ohm");
    EXPECT_EQ(d.text(9, 44, 12), "    0.00 ohm");
    // 1e-7 still prints as 0.00 ohm at two decimals, so only the design itself can show the
    // replacement.
    EXPECT_EQ(d.session.design.Rt1, 1e-7f) << "the guard's replacement stays in the cell";
}

TEST(TAnalysis, ExitKeysReturnToTheCircuitSelectionLevel)
{
    // At the selection level F7 and A would save and end the run, and K would go on to synthesis.
    // The nullopt, the prompt and the missing file together show that the analysis uses the key up
    // and does not pass it on.
    for (const KeyString& key : {keys::f7, KeyString("A"), keys::left, KeyString("K"), keys::escape, KeyString(" ")}) {
        ProgramDriver d;
        chooseNetwork(d, "t");
        d.type(key);
        EXPECT_EQ(d.run(), std::nullopt) << "F7 in an analysis only leaves it";
        EXPECT_EQ(d.text(6, 47, 34), "Choose  T or Pi  or  <- synt.:    ");
        EXPECT_EQ(d.headless.files.files.count("padro.dat"), 0u);
    }
}

TEST(TAnalysis, OtherKeysDoNothing)
{
    ProgramDriver d;
    chooseNetwork(d, "t");
    for (const KeyString& key : {keys::right, keys::tab, keys::f1, keys::screenSaver, KeyString("M"), KeyString("m"),
             KeyString("4"), keys::enter})
        d.type(key);
    d.run();
    EXPECT_EQ(d.text(6, 47, 30), "for T-attenuator:             ");
    // Row 13 holds the entry line; blanks there show that 4, one past the three arms, opened no
    // entry.
    EXPECT_EQ(d.text(13, 58, 22), blanks(22));
}

TEST(PiAnalysis, DrawsItsPanelOverTheTAndClearsTheTResults)
{
    ProgramDriver d;
    d.headless.files.files["padro.dat"] = "50,50,10,0,1,2,3,96.25,96.25,71.15,\"\",\"\",\"\",\"\"\r\n";
    chooseNetwork(d, "t");
    // With both series arms at 1e9 and Rt3 = 3 the voltage ratio is about 2 * 3 * 50 / 1e18 =
    // 3e-16, a loss of some 310 dB. The Pi's 10.00 dB must then replace the stars this leaves.
    d.enter("1", "1e9");
    d.enter("2", "1e9"); // several hundred dB: the T shows stars on row 22
    d.type(" ");
    d.type("p");
    d.run();
    EXPECT_EQ(d.text(6, 47, 31), "for Pi-attenuator:             ");
    EXPECT_EQ(d.text(8, 51, 1), std::string(1, static_cast<char>(194)));
    EXPECT_EQ(d.text(8, 73, 1), std::string(1, static_cast<char>(194)));
    EXPECT_EQ(d.text(10, 55, 8), blanks(8)) << "the T's shunt label is gone";
    EXPECT_EQ(d.text(10, 46, 9), " Rp1 =   ");
    EXPECT_EQ(d.text(10, 68, 9), " Rp2 =   ");
    EXPECT_EQ(d.text(8, 56, 11), "  Rp3 =    ");
    EXPECT_EQ(d.text(11, 44, 12), "   96.25 ohm");
    EXPECT_EQ(d.text(11, 66, 12), "   96.25 ohm");
    EXPECT_EQ(d.text(9, 55, 12), "   71.15 ohm");
    EXPECT_EQ(d.text(20, 47, 32), "RL =  107.0 dB    RL =  107.0 dB");
    EXPECT_EQ(d.text(22, 47, 23), "Total loss =  10.00 dB ");
    EXPECT_GT(d.session.tAnalysis.totalLoss, 150.0f) << "the T record keeps its own results";
    // Of these rows only 14 carries text in the Pi panel, and its 5 characters plus 28 blanks fill
    // the 33 compared.
    for (int row : {14, 16, 18, 21})
        EXPECT_EQ(d.text(row, 47, 33), row == 14 ? "when:" + blanks(28) : blanks(33)) << row;
}

TEST(PiAnalysis, EntriesUseThePiPromptsAndPositions)
{
    ProgramDriver d;
    chooseNetwork(d, "p");
    // No value follows the 3, so the run stops with the prompt still open on the entry line.
    d.type("3");
    d.run();
    EXPECT_EQ(d.text(13, 58, 16), "Rp3 / ohm :   ? ");
}

TEST(Analysis, AFaultInTheFormulasRebuildsTheMainScreenAtTheSynthesisLevel)
{
    ProgramDriver d;
    // 75 is typed first so that the 50.0 expected in row 6 tells a rebuilt row from one left
    // standing.
    d.enter("1", "75");
    chooseNetwork(d, "t");
    d.enter("2", "-50"); // Rt2 = -Ro2 divides by zero
    // This key shows which level is listening after the fault: it opens the Ro1 prompt of
    // synthesis, not an Rt1 entry.
    d.type("1");
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(5, 5, 36), " -----------------------------------");
    EXPECT_EQ(d.text(12, 5, 16), "  Ro1 / ohm : ? ") << "the synthesis level took the next key";
    EXPECT_EQ(d.session.design.Rt2, -50.0f) << "values stored before the fault stay";
}
