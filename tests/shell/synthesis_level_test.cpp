/*
 * Feeds keys to the synthesis level and checks which of them act, which are ignored and what each
 * leaves on the screen. Keys are queued first and handled in order by run(), which returns 0 only
 * when a key ends the program. Where nothing should change, a second driver that ran without keys
 * gives the expected rows.
 */
#include "support/program_driver.hpp"
#include "support/small_stack.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

// The four blanks after the prompt belong to the match, which fills 34 cells.
bool atCircuitSelection(const ProgramDriver& d) { return d.text(6, 47, 34) == "Choose  T or Pi  or  <- synt.:    "; }

} // namespace

TEST(SynthesisLevel, SevenAndItsLookAlikeSaveAndEndTheRun)
{
    for (const KeyString& key : {keys::f7, KeyString("A")}) {
        ProgramDriver d;
        d.type(key);
        d.type("1"); // never read
        EXPECT_EQ(d.run(), 0);
        EXPECT_EQ(d.headless.files.files.count("padro.dat"), 1u);
    }
    ProgramDriver lower;
    lower.type("a");
    EXPECT_EQ(lower.run(), std::nullopt) << "a lower-case a is no command";
}

TEST(SynthesisLevel, RightArrowTabAndCapitalMSwitchToAnalysis)
{
    for (const KeyString& key : {keys::right, keys::tab, KeyString("M")}) {
        ProgramDriver d;
        d.type(key);
        d.run();
        EXPECT_TRUE(atCircuitSelection(d));
    }
}

// Only the text of the rows is compared with the reference, not their colours.
TEST(SynthesisLevel, PrintKeysAndTheirLookAlikesPrintWithoutTouchingTheScreen)
{
    ProgramDriver reference;
    reference.run();
    ProgramDriver d;
    d.type("?");
    d.type("@");
    d.run();
    EXPECT_NE(d.printed().find("Date: 2026-07-03"), std::string::npos);
    EXPECT_NE(d.printed().find("Attenuator synthesis for L ="), std::string::npos);
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(d.row(row), reference.row(row)) << row;
}

TEST(SynthesisLevel, LeftArrowEscAndCapitalKDoNothing)
{
    ProgramDriver reference;
    reference.run();
    ProgramDriver d;
    // "t" and "3" mean something during an analysis, so they show here that the synthesis level
    // does not take them.
    for (const KeyString& key : {keys::left, keys::escape, KeyString("K"), KeyString("t"), KeyString("3"), keys::enter})
        d.type(key);
    d.run();
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(d.row(row), reference.row(row)) << row;
    EXPECT_EQ(d.printed(), "");
}

TEST(SynthesisLevel, ValueEntryClearsRow12AndShowsThePrompt)
{
    ProgramDriver d;
    d.enter("2", "75"); // wrong order: the note is on row 12
    d.type("l");
    d.run();
    // Reads 35 cells, 13 of prompt and 22 blanks, so that a remainder of the longer note would
    // show.
    EXPECT_EQ(d.text(12, 5, 35), "  L / dB : ? " + std::string(22, ' '));
}

TEST(SynthesisLevel, RetryTextsStayOverTheTPanelAfterTheEntry)
{
    ProgramDriver d;
    d.enter("1", "abc");
    d.typeText("75");
    d.type(keys::enter);
    d.run();
    EXPECT_EQ(d.text(14, 1, 15), "Redo from start");
    EXPECT_EQ(d.text(15, 1, 4), "  Ro") << "the second prompt, partly under the new T value";
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  75.0 ohm  ");
}

// The final screen proves the order: a Tab handled before the entry would have left the synthesis
// level, and Ro1 would not read 80.0.
TEST(SynthesisLevel, KeysPressedDuringAReportAreHandledAfterItInOrder)
{
    ProgramDriver d;
    d.type(keys::f6);
    d.type("1");
    d.typeText("80");
    d.type(keys::enter);
    d.type(keys::tab);
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  80.0 ohm  ");
    EXPECT_TRUE(atCircuitSelection(d));
}

TEST(SynthesisLevel, ALongSessionRunsOnASmallStack)
{
    // Each state returns the next one: were the levels to call each other, a
    // hundred thousand keys would overflow a 256 KiB stack.
    ProgramDriver d;
    for (int i = 0; i < 10000; ++i) {
        d.type(keys::tab);
        d.type("t");
        d.type(keys::escape);
        d.type(keys::tab);
        d.enter("l", "10");
        d.type("m");
    }
    // The keys are queued outside, so only the run itself has to fit the small stack.
    runOnSmallStack([&] { d.run(); });
    // The last "m" replaces the 10 dB just entered with the least loss, so 0.01 dB shows that the
    // session was handled to its end.
    EXPECT_EQ(d.text(8, 13, 17), "   L =  0.01 dB  ");
}
