/*
 * Drives the whole program with typed keys and reads its screen to check the information pages:
 * their text, the keys that turn or leave them, and the main screen that returns afterwards. Each
 * test queues its keys in a ProgramDriver, runs it once and then inspects the cells that are left.
 * The table of page layouts is used twice, as the expected text and as the way to recognise which
 * page is showing. Rows and columns count from 1 on a screen of 30 rows by 80 columns. A run that
 * gives no exit code stopped because the keys ran out, not because the user left the program.
 */
#include "support/program_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro::testing {
namespace {

const std::string blankRow(80, ' ');
const std::string mainTitle = " Resistive attenuator design ";
const std::string keyLegend = "    < F1 > : info                            < F7 > : exit             ZARVO ";
const std::string synthesisRule = " -----------------------------------";
const std::string ro1Prompt = "  Ro1 / ohm : ? ";

// The text starts at column 1, so its leading spaces are part of what is checked.
struct RowText {
    int row;
    std::string text;
};

// A line of the note whose wording may change; only its place and shape are fixed.
struct BodyLine {
    int row;
    int indent;
};

// The keys must lead from the program's start to the page. A row belongs in rows if its wording is
// fixed and in body if only its indent is; a row in neither must be blank.
struct PageLayout {
    int page;
    std::vector<KeyString> keys;
    std::vector<RowText> rows;
    std::vector<BodyLine> body;
};

// The suite of pages has no name generator, so this text is what identifies a failing page.
std::ostream& operator<<(std::ostream& out, const PageLayout& layout) { return out << "page " << layout.page; }

// The first entry in rows also identifies the page for shownPage, so it must stay a line that no
// other screen shows at that row. In the screen saver line the hex escape ends at the > sign; a
// following digit or a letter from a to f would be read as part of it.
const std::vector<PageLayout> pageLayouts{
    {1, {keys::f1},
        {
            {2, "    ****   Velkaro  1.02   ****"},
            {4, "           December 2026, ZARVO"},
            {5, "                           Lindholm, Vestria"},
            {8, "    The program consists of two parts:   synthesis   &   analysis."},
            {11, " 1) Synthesis"},
            {12, "    Resistors for T- and Pi-networks are calculated. "},
            {13, "    Terminations may be unequal, but they must be resistive and Ro1 >= Ro2"},
            {14, "    Stroke <1>, <2> and <l> to give Ro1, Ro2 and loss."},
            {15, "    Stroking <m> calculates loss in dB for the minimum loss L-network."},
            {17, " 2) Analysis"},
            {18, "    First either T- or Pi-conficuration is chosen, press <t> or <p>."},
            {19, "    For L-network take <t>, so that one branch value can be zero."},
            {20, "    Then the three resistance values are given, stroke <1>, <2> or <3> ."},
            {21, "    Terminations are those given in the synthesis section."},
            {22, "    The program calculates insertion loss, port resistances and corresponding"},
            {23, "    return losses  for the given attenuator."},
            {24, "    Space bar or esc takes back to the circuit selection level."},
            {27, "                                                (esc out  space bar more)"},
        },
        {}},
    {2, {keys::f1, keys::pageDown},
        {
            {3, "    Use tab or right/left arrows to flip between synthesis and analysis."},
            {5, "    <\x15>    screen saver on     ( any key off )"},
            {10, "    If you get negative numbers, give more realistic input values!"},
            {15, "    Report generation:"},
            {17, "    <F5>         prints the heading"},
            {18, "    <F6>         prints the report of the present calculation"},
            {19, "                 - synthesis for both Pi and T"},
            {20, "                 - analysis for T-network "},
            {21, "                 - analysis for Pi-network"},
            {25, "                                                (esc. out     spacebar more)"},
        },
        {}},
    {3, {keys::f1, keys::pageDown, keys::pageDown},
        {
            {2, "             ****         A note to the user           ****"},
            {26, "                                        (esc. out   spacebar back)"},
        },
        {{4, 4}, {6, 4}, {7, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}, {13, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4},
            {20, 19}, {21, 19}, {22, 19}, {24, 4}}},
};

// Counts up to the last character that is not a space, so inner gaps are included: two spaces, two
// letters and three spaces give 4. A blank row gives 0.
std::size_t writtenLength(const std::string& row)
{
    const auto last = row.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
}

class InfoPagesLayout : public ::testing::TestWithParam<PageLayout> {};

TEST_P(InfoPagesLayout, PageShowsItsRowsAndNothingElse)
{
    const PageLayout& layout = GetParam();
    ProgramDriver d;
    for (const KeyString& key : layout.keys)
        d.type(key);
    ASSERT_EQ(d.run(), std::nullopt);

    // One element more than the 30 rows, so that a row number is its own index and element 0 stays
    // unused.
    std::vector<bool> checked(31, false);
    for (const RowText& expected : layout.rows) {
        const int length = static_cast<int>(expected.text.size());
        EXPECT_EQ(d.text(expected.row, 1, length), expected.text) << "row " << expected.row;
        // The rest of the row must be blank too, or remains of the screen before would go
        // unnoticed.
        EXPECT_EQ(d.text(expected.row, length + 1, 80 - length), std::string(80 - length, ' '))
            << "row " << expected.row;
        checked[static_cast<std::size_t>(expected.row)] = true;
    }
    for (const BodyLine& line : layout.body) {
        const std::string row = d.row(line.row);
        // The string counts from 0 and the screen from 1, so an indent of 19 means blanks in
        // columns 1 to 19 and the first character, at index 19, in column 20. The two checks
        // together fix the indent exactly.
        EXPECT_EQ(row.substr(0, static_cast<std::size_t>(line.indent)), std::string(line.indent, ' '))
            << "row " << line.row;
        EXPECT_NE(row[static_cast<std::size_t>(line.indent)], ' ') << "row " << line.row;
        // Text may reach column 79 at most, which keeps the last column free.
        EXPECT_LE(writtenLength(row), 79u) << "row " << line.row;
        checked[static_cast<std::size_t>(line.row)] = true;
    }
    // Everything else, the legend rows 29 and 30 included, is blank.
    for (int row = 1; row <= 30; ++row) {
        if (!checked[static_cast<std::size_t>(row)]) {
            EXPECT_EQ(d.row(row), blankRow) << "row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InfoPages, InfoPagesLayout, ::testing::ValuesIn(pageLayouts));

TEST(InfoPages, NoteIsWrittenInOrdinaryTextColour)
{
    ProgramDriver d;
    // Index 2 is page three, the user's note.
    for (const KeyString& key : pageLayouts[2].keys)
        d.type(key);
    ASSERT_EQ(d.run(), std::nullopt);
    // Counts the cells checked. Without the minimum at the end, an empty screen would pass, since
    // the loop would have nothing to compare.
    int cellsSeen = 0;
    for (int row = 1; row <= 30; ++row) {
        const auto length = static_cast<int>(writtenLength(d.row(row)));
        for (int column = 1; column <= length; ++column, ++cellsSeen)
            EXPECT_EQ(d.attribute(row, column), 7) << "row " << row << " column " << column;
    }
    EXPECT_GT(cellsSeen, 500);
}

bool rowStartsWith(const ProgramDriver& d, int row, const std::string& text)
{
    return d.text(row, 1, static_cast<int>(text.size())) == text;
}

// Which page shows, or 0 for the main screen.
int shownPage(const ProgramDriver& d)
{
    // Pages one and three are both recognised by row 2, but by different texts, so the order of
    // these checks does not matter.
    if (rowStartsWith(d, 2, pageLayouts[0].rows.front().text))
        return 1;
    if (rowStartsWith(d, 3, pageLayouts[1].rows.front().text))
        return 2;
    if (rowStartsWith(d, 2, pageLayouts[2].rows.front().text))
        return 3;
    if (d.text(1, 25, static_cast<int>(mainTitle.size())) == mainTitle)
        return 0;
    // No case expects -1, so an unknown or half-drawn screen fails the comparison.
    return -1;
}

struct KeyCase {
    const char* name;
    std::vector<KeyString> keys;
    int page; // 0: the pages were left
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

// Turning goes round: from page one, three turns pass two and three and end at one again. The
// characters ; Q and A act like F1, Page Down and F7, whose extended PC key codes are the same
// numbers: 59, 81 and 65. Small q and a have other codes and must do nothing.
const std::vector<KeyCase> keyCases{
    {"F1OpensPageOne", {keys::f1}, 1},
    {"SemicolonOpensPageOne", {";"}, 1},
    {"F1AtCircuitSelectionOpensPageOne", {keys::tab, keys::f1}, 1},
    {"PageDownTurnsToPageTwo", {keys::f1, keys::pageDown}, 2},
    {"SpaceTurnsToPageTwo", {keys::f1, " "}, 2},
    {"CapitalQTurnsLikePageDown", {keys::f1, "Q"}, 2},
    {"SmallQIsIgnored", {keys::f1, "q"}, 1},
    {"SmallAIsIgnored", {keys::f1, "a"}, 1},
    {"SecondTurnShowsPageThree", {keys::f1, keys::pageDown, " "}, 3},
    {"ThreePageDownsComeBackToPageOne", {keys::f1, keys::pageDown, keys::pageDown, keys::pageDown}, 1},
    {"ThreeSpacesComeBackToPageOne", {keys::f1, " ", " ", " "}, 1},
    {"OtherKeysAreIgnored",
        {keys::f1, keys::f1, keys::f5, keys::f6, keys::left, keys::right, keys::up, keys::down, keys::tab, keys::enter,
            "1", "2", "3", "l", "m", "t", "p", keys::screenSaver, keys::backspace},
        1},
    {"OtherKeysAreIgnoredOnPageThree", {keys::f1, " ", " ", keys::f5, keys::tab, keys::enter, "9", keys::screenSaver},
        3},
    {"EscLeaves", {keys::f1, keys::escape}, 0},
    {"F7Leaves", {keys::f1, keys::f7}, 0},
    {"CapitalALeavesLikeF7", {keys::f1, "A"}, 0},
    {"EscLeavesFromPageThree", {keys::f1, keys::pageDown, keys::pageDown, keys::escape}, 0},
};

class InfoPagesKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InfoPagesKeys, KeyTurnsLeavesOrIsIgnored)
{
    ProgramDriver d;
    for (const KeyString& key : GetParam().keys)
        d.type(key);
    EXPECT_EQ(d.run(), std::nullopt);
    EXPECT_EQ(shownPage(d), GetParam().page);
    // Ignored keys must still be taken from the queue; one left over would mean that the program
    // stopped reading early.
    EXPECT_EQ(d.headless.terminal.keysLeft(), 0u);
    EXPECT_EQ(d.headless.terminal.freshKeyWaits, 0);
    // F5 and F6 print elsewhere in the program, and the list of ignored keys contains both, so
    // this shows that they print nothing from a page.
    EXPECT_EQ(d.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(InfoPages, InfoPagesKeys, ::testing::ValuesIn(keyCases),
    [](const auto& info) { return std::string(info.param.name); });

struct LeaveCase {
    const char* name;
    std::vector<KeyString> keys;
};

std::ostream& operator<<(std::ostream& out, const LeaveCase& c) { return out << c.name; }

// The pages are opened from the synthesis level and, after a tab, from circuit selection. Both
// must come back to synthesis, so the way in is not remembered.
const std::vector<LeaveCase> leaveCases{
    {"EscAtSynthesis", {keys::f1, keys::escape}},
    {"F7AtSynthesis", {keys::f1, keys::f7}},
    {"CapitalAFromPageThree", {keys::f1, keys::pageDown, keys::pageDown, "A"}},
    {"EscAtCircuitSelection", {keys::tab, keys::f1, keys::escape}},
    {"F7FromPageTwoAtCircuitSelection", {keys::tab, keys::f1, " ", keys::f7}},
};

class InfoPagesLeaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(InfoPagesLeaving, LeavingRebuildsMainScreenAtSynthesisLevel)
{
    ProgramDriver d;
    for (const KeyString& key : GetParam().keys)
        d.type(key);
    d.type("1"); // opens the Ro1 entry only at the synthesis level
    // Still no exit code, even in the cases with F7: on a page that key closes the page and not
    // the program.
    EXPECT_EQ(d.run(), std::nullopt);

    EXPECT_EQ(d.text(1, 25, static_cast<int>(mainTitle.size())), mainTitle);
    EXPECT_EQ(d.row(29), std::string(80, '_'));
    // The colour is checked cell by cell, because the text comparison above does not see
    // attributes.
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(d.attribute(29, column), 14) << "column " << column;
    // The legend is padded to the full width, so nothing of a page may remain to its right. It
    // must not be longer than 80 characters, or the unsigned subtraction would wrap round.
    EXPECT_EQ(d.row(30), keyLegend + std::string(80 - keyLegend.size(), ' '));
    EXPECT_EQ(d.text(5, 5, static_cast<int>(synthesisRule.size())), synthesisRule);
    EXPECT_EQ(d.text(12, 5, static_cast<int>(ro1Prompt.size())), ro1Prompt);
    // Leaving a page with F7 must not save; the next test shows the save that F7 makes on the main
    // screen.
    EXPECT_TRUE(d.headless.files.files.empty());
}

INSTANTIATE_TEST_SUITE_P(InfoPages, InfoPagesLeaving, ::testing::ValuesIn(leaveCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InfoPages, F7AfterLeavingSavesAndEndsRun)
{
    ProgramDriver d;
    d.type(keys::f1);
    d.type(keys::escape);
    d.type(keys::f7);
    // Here F7 arrives after the page is closed, so it ends the program with code 0 and the state
    // file is written.
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.headless.files.files.count(ProgramDriver::stateFile), 1u);
}

TEST(InfoPages, DesignValuesSurviveThePages)
{
    ProgramDriver d;
    d.enter("1", "75");
    d.type(keys::f1);
    // Two turns lead to page three, so the value has to outlast every page and not just the first.
    d.type(keys::pageDown);
    d.type(keys::pageDown);
    d.type(keys::escape);
    EXPECT_EQ(d.run(), std::nullopt);
    // Both the stored value and the redrawn screen are checked: the number could survive while the
    // main screen came back without it. 75 is exact in a float, so plain equality holds.
    EXPECT_EQ(d.session.design.Ro1, 75.0f);
    EXPECT_EQ(d.text(6, 7, 15), "Ro1 =  75.0 ohm");
}

} // namespace
} // namespace velkaro::testing
