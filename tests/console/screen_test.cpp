/*
 * Checks the text screen on its own: cursor, text window, scrolling, colours and palette. Each
 * test starts from a fresh screen in its mode, where the window spans rows 1 to 29 and row 30 lies
 * below it. Writing ends the line unless told otherwise, and a line end at the bottom of the
 * window or below it scrolls only the rows inside the window.
 */
#include "console/fault.hpp"
#include "console/screen.hpp"

#include <gtest/gtest.h>

using namespace velkaro;

namespace {

Screen screenInMode()
{
    Screen screen;
    screen.setMode();
    return screen;
}

} // namespace

TEST(Screen, SetModeClearsWithStandardColoursAndWindowOfRowsOneTo29)
{
    Screen screen = screenInMode();
    EXPECT_EQ(screen.palette()[7], (Rgb{42, 42, 42}));
    EXPECT_EQ(screen.windowTop(), 1);
    EXPECT_EQ(screen.windowBottom(), 29);
    screen.setTextWindow(1, 28);
    screen.setPalette(0, 0, 0, 40);
    screen.setMode(); // already in the mode: nothing changes
    EXPECT_EQ(screen.windowBottom(), 28);
    EXPECT_EQ(screen.palette()[0], (Rgb{0, 0, 40}));
}

TEST(Screen, LineEndOnRow30BelowTheWindowScrollsTheWindowAndKeepsRow30)
{
    Screen screen = screenInMode();
    screen.moveCursor(1, 1);
    screen.writeText("top row");
    screen.moveCursor(29, 1);
    // No line end here: on the window's last row it would scroll once too early.
    screen.writeText("bottom of window", false);
    screen.moveCursor(30, 1);
    screen.writeText("legend");
    EXPECT_EQ(screen.cursorRow(), 29);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.text(30, 1, 6), "legend");
    EXPECT_EQ(screen.text(28, 1, 16), "bottom of window");
    EXPECT_EQ(screen.text(29, 1, 16), std::string(16, ' '));
    EXPECT_EQ(screen.text(1, 1, 7), std::string(7, ' ')); // the top row was lost
}

// The window first grows to row 30 so that the line end after "rule" only moves the cursor down.
// With the window cut back to 28, the next line end scrolls "scrolls" up to row 27 and leaves row
// 29 alone.
TEST(Screen, RowsOutsideTheWindowNeverMove)
{
    Screen screen = screenInMode();
    screen.setTextWindow(1, 30);
    screen.moveCursor(29, 1);
    screen.writeText("rule");
    screen.setTextWindow(1, 28);
    screen.moveCursor(28, 1);
    screen.writeText("scrolls");
    EXPECT_EQ(screen.text(29, 1, 4), "rule");
    EXPECT_EQ(screen.text(27, 1, 7), "scrolls");
}

// The last accepted values are column 80, palette entry 15 and colour level 63. A window must
// start at row 1 or lower down and may not end above its top. Row 30 can be reached whatever the
// window.
TEST(Screen, MoveCursorOutsideTheWindowIsAFaultExceptRow30)
{
    Screen screen = screenInMode();
    screen.setTextWindow(1, 28);
    EXPECT_THROW(screen.moveCursor(29, 1), Fault);
    EXPECT_NO_THROW(screen.moveCursor(30, 1));
    EXPECT_THROW(screen.moveCursor(1, 0), Fault);
    EXPECT_THROW(screen.moveCursor(1, 81), Fault);
    EXPECT_THROW(screen.setTextWindow(5, 4), Fault);
    EXPECT_THROW(screen.setTextWindow(0, 4), Fault);
    EXPECT_THROW(screen.setPalette(16, 0, 0, 0), Fault);
    EXPECT_THROW(screen.setPalette(0, 64, 0, 0), Fault);
    // EXPECT_THROW looks only at the type, so the kind needs a catch of its own.
    try {
        screen.moveCursor(29, 1);
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::IllegalFunctionCall);
    }
}

// Columns 75 to 80 hold six characters. Checked text of seven moves down whole, while unchecked
// text is split, six and one.
TEST(Screen, TextLongerThanTheRestOfTheRowStartsOnTheNextRow)
{
    Screen screen = screenInMode();
    screen.moveCursor(3, 75);
    screen.writeText("1234567"); // seven characters, six columns left
    EXPECT_EQ(screen.text(3, 75, 6), std::string(6, ' '));
    EXPECT_EQ(screen.text(4, 1, 7), "1234567");
    screen.moveCursor(5, 75);
    screen.writeUnchecked("1234567", false); // template output: no first check
    EXPECT_EQ(screen.text(5, 75, 6), "123456");
    EXPECT_EQ(screen.text(6, 1, 1), "7");
}

// Wrapping at once would make the following lineEnd skip a row, ending on row 4 instead of 3. The
// pending wrap is carried out only when another character arrives, as z does here.
TEST(Screen, CharacterInColumn80LeavesTheCursorPendingUntilTheNextCharacter)
{
    Screen screen = screenInMode();
    screen.moveCursor(2, 80);
    screen.putCharacter('x');
    EXPECT_TRUE(screen.cursorPending());
    EXPECT_EQ(screen.cursorRow(), 2);
    screen.lineEnd(); // a line end of its own, not two
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.moveCursor(2, 80);
    screen.putCharacter('y');
    screen.putCharacter('z');
    EXPECT_EQ(screen.text(3, 1, 1), "z");
}

// Clearing ignores the current colour: the cell gets attribute 0 although 14 is still set. The
// cursor goes to the top of the window.
TEST(Screen, WrittenCharactersTakeTheCurrentColourAndClearedCellsAttributeZero)
{
    Screen screen = screenInMode();
    screen.setColour(14);
    screen.moveCursor(1, 1);
    screen.writeText("A");
    EXPECT_EQ(screen.cell(1, 1), (Cell{'A', 14}));
    screen.clear();
    EXPECT_EQ(screen.cell(1, 1), (Cell{' ', 0}));
    EXPECT_EQ(screen.cursorRow(), screen.windowTop());
}
