/*
 * Runs the program on a headless driver and reads text, colours, palette and scrolling window back
 * from its screen. The table of regions is checked against one shared run without keys, since
 * those tests only read. The other tests build their own driver, because they queue keys or set up
 * a printer fault, and this has to happen before run().
 */
#include "support/program_driver.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

// One run of cells in one colour.
struct Region {
    // Rows and columns count from 1 on a screen of 30 by 80. Each character of the text fills one
    // cell, so the length of the string is also the number of cells to check.
    int row, column;
    std::string text;
    int colour;
    friend std::ostream& operator<<(std::ostream& out, const Region& r)
    {
        return out << "row " << r.row << ", column " << r.column;
    }
};

// Takes the character code as unsigned, since codes such as 176 or 196 do not fit a signed char.
std::string repeated(unsigned char c, int count)
{
    return std::string(static_cast<std::size_t>(count), static_cast<char>(c));
}

const std::string legend = "    < F1 > : info                            < F7 > : exit             ZARVO ";

std::vector<Region> mainScreenRegions()
{
    // Neighbouring regions must meet without gap or overlap. In row 1, 24 cells from column 1 lead
    // to the 29 of the title at column 25, and these to 27 more at column 54, ending at column 80.
    // In row 14 the cell of code 194 falls on column 24, right above the one in row 15.
    return {
        {1, 1, repeated(176, 24), 14},
        {1, 25, " Resistive attenuator design ", 3},
        {1, 54, repeated(176, 27), 14},
        {4, 6, "  Synthesis :", 3},
        {4, 24, "  Ro1 ", 7},
        {4, 30, repeated(242, 1), 7},
        {4, 31, " Ro2 ", 7},
        {4, 48, "Analysis :", 3},
        {5, 5, " -----------------------------------", 7},
        {6, 5, "  Ro1 =  50.0 ohm  ", 7},
        {6, 24, "  Ro2 =  50.0 ohm  ", 7},
        {10, 7, "Stroke m for Lmin ", 7},
        {14, 6,
            repeated(196, 2) + " Rt1 =     " + repeated(196, 5) + repeated(194, 1) + repeated(196, 4) +
                " Rt2 =   " + repeated(196, 2),
            7},
        {15, 24, repeated(179, 1), 7},
        {16, 15, "     Rt3 =", 7},
        {19, 6,
            repeated(196, 7) + repeated(194, 1) + repeated(196, 4) + "  Rp3 =     " + repeated(196, 4) +
                repeated(194, 1) + repeated(196, 5),
            7},
        {20, 13, repeated(179, 1), 7},
        {20, 34, repeated(179, 1), 7},
        {21, 8, " Rp1 =   ", 7},
        {21, 29, " Rp2 =   ", 7},
        {29, 1, std::string(80, '_'), 14},
        {30, 1, legend, 3},
    };
}

class MainScreen : public ::testing::TestWithParam<Region> {
protected:
    static void SetUpTestSuite()
    {
        // One run serves every region, as starting the program anew for each would repeat the same
        // work. The suite owns the driver and deletes it after its last test.
        driver = new ProgramDriver;
        driver->run();
    }
    static void TearDownTestSuite() { delete driver; }
    static ProgramDriver* driver;
};

ProgramDriver* MainScreen::driver = nullptr;

} // namespace

TEST_P(MainScreen, ShowsItsFixedCellsInTheirColours)
{
    const Region& r = GetParam();
    EXPECT_EQ(driver->text(r.row, r.column, static_cast<int>(r.text.size())), r.text);
    // Colours are compared cell by cell, so that a failure names the column.
    for (int c = 0; c < static_cast<int>(r.text.size()); ++c)
        EXPECT_EQ(driver->attribute(r.row, r.column + c), r.colour) << "column " << r.column + c;
}

INSTANTIATE_TEST_SUITE_P(Start, MainScreen, ::testing::ValuesIn(mainScreenRegions()));

TEST(MainScreenStart, LeavesWindowColourAndPaletteAsTheLevelsExpect)
{
    ProgramDriver d;
    d.run();
    EXPECT_EQ(d.screen().windowTop(), 1);
    EXPECT_EQ(d.screen().windowBottom(), 28);
    EXPECT_EQ(d.screen().colour(), 7);
    EXPECT_EQ(d.screen().palette()[0], (Rgb{0, 0, 40}));
    EXPECT_EQ(d.screen().palette()[14], (Rgb{50, 50, 0}));
    EXPECT_EQ(d.screen().palette()[3], (Rgb{0, 50, 40}));
    EXPECT_EQ(d.screen().palette()[7], (Rgb{42, 42, 42}));
    // Samples the left, middle and right of rows that the start leaves empty.
    for (int row : {2, 3, 7, 9, 11, 12, 13, 18, 23, 24, 25, 26, 27, 28})
        for (int column : {1, 45, 80})
            EXPECT_EQ(d.attribute(row, column), 0) << row << "," << column;
    EXPECT_EQ(d.text(30, 78, 3), "   ");
}

// Ro1 reads 50.0 again although 75 was entered, so a rebuilt screen also starts from the initial
// values. The second F5 follows at once, to meet the screen the first fault left.
TEST(MainScreenStart, TwoFaultsInARowEachRebuildTheScreenAndKeepTheLegend)
{
    ProgramDriver d;
    d.headless.printer.failAfter = 0;
    d.enter("1", "75");
    d.type(keys::f5);
    d.type(keys::f5);
    d.enter("l", "abc"); // a retry that scrolls nothing into rows 29 and 30
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(29, 1, 80), std::string(80, '_'));
    EXPECT_EQ(d.text(30, 1, 77), legend);
}

// Each refused entry adds a "Redo from start" line and a new prompt, so forty of them need about
// eighty rows and must scroll the 28-row window many times.
TEST(MainScreenStart, ALongSessionOfRetriesNeverReachesRows29And30)
{
    ProgramDriver d;
    d.type("1");
    for (int i = 0; i < 40; ++i) {
        d.typeText("x");
        d.type(keys::enter);
    }
    d.run();
    EXPECT_EQ(d.text(28, 1, 16), "  Ro1 / ohm : ? ") << "the window scrolled the prompt to its bottom row";
    EXPECT_EQ(d.text(27, 1, 15), "Redo from start");
    EXPECT_EQ(d.text(29, 1, 80), std::string(80, '_'));
    EXPECT_EQ(d.text(30, 1, 77), legend);
}
