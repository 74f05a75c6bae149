/*
 * Runs readNumber against a scripted terminal and checks both the value returned and the text left
 * on the screen. All keys are queued before the call, because readNumber keeps asking until it has
 * a number, and a script that runs dry ends it with ScriptFinished. Expected rows and columns
 * count from the cursor position the fixture sets.
 */
#include "support/headless_console.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

class ReadNumber : public ::testing::Test {
protected:
    ReadNumber()
    {
        h.console.setScreenMode();
        h.console.setTextWindow(1, 28);
        h.console.moveCursor(12, 5);
    }
    // Only queues the keys; nothing is read until readNumber runs.
    void typeLine(std::string_view text)
    {
        h.terminal.typeText(text);
        h.terminal.type(keys::enter);
    }
    std::string text(int row, int column, int length) { return h.console.screen().text(row, column, length); }
    std::string blank(int length) { return std::string(static_cast<std::size_t>(length), ' '); }

    HeadlessConsole h;
};

} // namespace

TEST_F(ReadNumber, ReturnsTheTypedValueAfterThePromptAndALineEnd)
{
    typeLine("-5");
    EXPECT_EQ(h.console.readNumber("  Ro1 / ohm : "), -5.0f);
    EXPECT_EQ(text(12, 5, 18), "  Ro1 / ohm : ? -5");
    EXPECT_EQ(h.console.screen().cursorRow(), 13);
    EXPECT_EQ(h.console.screen().cursorColumn(), 1);
}

// The second prompt starts in column 1, not in column 5 where the first one stood, and a blank row
// separates the refused entry from the message.
TEST_F(ReadNumber, TextThatIsNoNumberAsksAgainBelow)
{
    typeLine("abc");
    typeLine("1e3");
    EXPECT_EQ(h.console.readNumber("x"), 1000.0f);
    EXPECT_EQ(text(12, 5, 6), "x? abc");
    EXPECT_EQ(text(13, 1, 80), blank(80));
    EXPECT_EQ(text(14, 1, 15), "Redo from start");
    EXPECT_EQ(text(15, 1, 6), "x? 1e3");
}

// The extra Overflow row pushes the new prompt down to row 16.
TEST_F(ReadNumber, NumberBeyondSinglePrecisionSaysOverflowThenRedo)
{
    typeLine("1e39");
    typeLine("2");
    EXPECT_EQ(h.console.readNumber("x"), 2.0f);
    EXPECT_EQ(text(14, 1, 8), "Overflow");
    EXPECT_EQ(text(15, 1, 15), "Redo from start");
    EXPECT_EQ(text(16, 1, 4), "x? 2");
}

// The line goes from 12 to 1 to 15, is emptied by Esc and ends as 7. The two blanks expected after
// it show that the erased characters also left the screen.
TEST_F(ReadNumber, BackspaceAndEscEditTheLine)
{
    h.terminal.typeText("12");
    h.terminal.type(keys::backspace);
    h.terminal.typeText("5");
    h.terminal.type(keys::escape);
    h.terminal.typeText("7");
    h.terminal.type(keys::f5); // keys that type nothing are ignored
    h.terminal.type(keys::enter);
    EXPECT_EQ(h.console.readNumber("x"), 7.0f);
    EXPECT_EQ(text(12, 5, 6), "x? 7  ");
}

// The 1 lands in column 80 and 234 on the next row, so the three backspaces clear that row and
// typing ends just behind the 1.
TEST_F(ReadNumber, BackspaceStepsBackAcrossAWrappedRow)
{
    h.console.moveCursor(12, 78);
    h.terminal.typeText("1234");
    for (int i = 0; i < 3; ++i)
        h.terminal.type(keys::backspace);
    h.terminal.type(keys::enter);
    EXPECT_EQ(h.console.readNumber(""), 1.0f); // "? " fills columns 78 and 79
    EXPECT_EQ(text(12, 78, 3), "? 1");
    EXPECT_EQ(text(13, 1, 3), "   ");
}

// The 1 is character 255. Had a nine been accepted, the value would be 19 or more; the empty queue
// shows that the surplus keys were consumed rather than left for a later entry.
TEST_F(ReadNumber, TakesAtMost255Characters)
{
    h.console.moveCursor(1, 1);
    h.terminal.typeText(std::string(254, '0') + "1" + "999"); // the nines do not fit
    h.terminal.type(keys::enter);
    EXPECT_EQ(h.console.readNumber(""), 1.0f);
    EXPECT_EQ(h.terminal.keysLeft(), 0u);
}

// The eleven characters of "typed ahead" must be discarded before the wait, or they would answer
// "Hit any key" at once.
TEST_F(ReadNumber, BreakShowsItsTextsWaitsForAKeyAndEndsTheRunWithoutFault)
{
    h.terminal.typeText("12");
    h.terminal.type(keys::breakKey);
    h.terminal.typeText("typed ahead");
    h.terminal.typeAfterWait("x");
    try {
        h.console.readNumber("x");
        FAIL() << "the break must end the run";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    EXPECT_EQ(text(12, 5, 12), "x? 12*Break*");
    EXPECT_EQ(text(13, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(h.terminal.pauses, 1);
    EXPECT_EQ(h.terminal.discarded, 11u);
}

// With no Enter in the script, the entry is left by an exception, and the cursor has to be hidden
// on that way out too.
TEST_F(ReadNumber, ShowsTheCursorOnlyWhileTheLineIsTyped)
{
    h.terminal.typeText("1");
    EXPECT_THROW(h.console.readNumber("x"), ScriptFinished);
    EXPECT_TRUE(h.terminal.cursorShownAtLastPresent) << "waiting for the next typed key";
    EXPECT_FALSE(h.console.screen().cursorVisible()) << "hidden again once the entry is left";
}
