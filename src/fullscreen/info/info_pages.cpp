/*
 * Shows three fixed pages of text, one at a time, on a cleared screen. The texts are arrays of
 * lines filled at program start, and a table of pages refers to them. The loop draws a page, waits
 * for a key that counts, and then either turns to the next page or ends. Turning goes forward only
 * and wraps from the last page to the first.
 */
#include "info/info_pages.hpp"

#include "console/key.hpp"
#include "layout/palette.hpp"

#include <array>
#include <span>
#include <string>

namespace velkaro {

namespace {

// Every page starts on row 2 and stops short of row 28, so writing its lines
// never scrolls the text window.
constexpr int firstRow = 2;

// Takes the key from its code constant, so the text follows a change of key; the cast appends it
// as a character. This string must stay defined above pageTwo, which copies it during start-up:
// objects in one source file are initialised in the order of their definition.
const std::string screenSaverKeyLine =
    std::string("    <") + static_cast<char>(code::screenSaver) + ">    screen saver on     ( any key off )";

// VELKARO_VERSION has to be a quoted string literal, since it is joined to its neighbours by the
// compiler. With one row to a line, 26 lines from row 2 end on row 27, so this page has no row to
// spare. The array size must follow the number of lines: too many fail to compile, too few leave
// empty lines at the end.
const std::array<std::string, 26> pageOne{
    "    ****   Velkaro  " VELKARO_VERSION "   ****", // the version users are asked to quote
    "",
    "           December 2026, ZARVO",
    "                           Lindholm, Vestria",
    "",
    "",
    "    The program consists of two parts:   synthesis   &   analysis.",
    "    ",
    "",
    " 1) Synthesis",
    "    Resistors for T- and Pi-networks are calculated. ",
    "    Terminations may be unequal, but they must be resistive and Ro1 >= Ro2",
    "    Stroke <1>, <2> and <l> to give Ro1, Ro2 and loss.",
    "    Stroking <m> calculates loss in dB for the minimum loss L-network.",
    "    ",
    " 2) Analysis",
    "    First either T- or Pi-conficuration is chosen, press <t> or <p>.",
    "    For L-network take <t>, so that one branch value can be zero.",
    "    Then the three resistance values are given, stroke <1>, <2> or <3> .",
    "    Terminations are those given in the synthesis section.",
    "    The program calculates insertion loss, port resistances and corresponding",
    "    return losses  for the given attenuator.",
    "    Space bar or esc takes back to the circuit selection level.",
    "",
    "",
    "                                                (esc out  space bar more)",
};

const std::array<std::string, 24> pageTwo{
    "  ",
    "    Use tab or right/left arrows to flip between synthesis and analysis.",
    "",
    screenSaverKeyLine,
    "",
    "",
    "",
    "",
    "    If you get negative numbers, give more realistic input values!",
    "  ",
    "  ",
    "  ",
    "   ",
    "    Report generation:",
    "  ",
    "    <F5>         prints the heading",
    "    <F6>         prints the report of the present calculation",
    "                 - synthesis for both Pi and T",
    "                 - analysis for T-network ",
    "                 - analysis for Pi-network",
    "  ",
    "  ",
    "",
    "                                                (esc. out     spacebar more)",
};

const std::array<std::string, 25> pageThree{
    "             ****         A note to the user           ****",
    "",
    "    Velkaro may be used and copied freely, but not sold or passed on altered.",
    "",
    "    The program is supplied as it is, without warranty of any kind, express",
    "    or implied, including fitness for any particular purpose.",
    "",
    "    The maker accepts no liability for any loss or damage, direct or",
    "    indirect, that arises from the use of this program or its results.",
    "    Check the resistor values against your own calculations or measurements",
    "    before an attenuator is built; the whole risk of using the results",
    "    rests with the user.",
    "",
    "    Comments, corrections and reports of faults are welcome. Please write",
    "    to the address below and say which version of the program you have",
    "    and where you obtained it; the version number is shown on the first",
    "    page of this information.",
    "",
    "                   ZARVO",
    "                   Postbox 41, 7310 Lindholm, Vestria",
    "                   e-mail: zarvo@example.org",
    "",
    "    Copies come from the maker at the address above; pass them on unaltered.",
    "",
    "                                        (esc. out   spacebar back)",
};

// The span lets pages of 26, 24 and 25 lines share one type. It only refers to the lines, so the
// arrays must live as long as the table, which they do as constants of this file.
struct Page {
    std::span<const std::string> lines;
    // Only the note selects a colour; the other pages keep the one in force.
    bool ownColour;
};

// The order here is the order in which the pages are turned.
const std::array<Page, 3> pages{{
    {pageOne, false},
    {pageTwo, false},
    {pageThree, true},
}};

enum class PageKey { Leave, Turn };

// The screen is cleared first because the pages differ in length, and a shorter one would leave
// the tail of a longer one standing. The cursor is placed after that, and the colour is chosen
// before the first line is written.
void drawPage(ConsoleServices& console, const Page& page)
{
    console.clearScreen();
    console.moveCursor(firstRow, 1);
    if (page.ownColour)
        console.setColour(colour::text);
    for (const std::string& line : page.lines)
        console.writeText(line);
}

// Waits until a key has a meaning here; other keys are dropped without redrawing the page.
PageKey readPageKey(ConsoleServices& console)
{
    for (;;) {
        const KeyString key = console.nextKey();
        if (lastCharacterIs(key, code::f7) || lastCharacterIs(key, code::escape))
            return PageKey::Leave;
        if (lastCharacterIs(key, code::pageDown) || key == " ")
            return PageKey::Turn;
    }
}

} // namespace

void showInfoPages(ConsoleServices& console)
{
    std::size_t page = 0;
    for (;;) {
        drawPage(console, pages[page]);
        if (readPageKey(console) == PageKey::Leave)
            break;
        // With three pages the index runs 0, 1, 2 and back to 0, so it stays within the table.
        page = (page + 1) % pages.size();
    }
    // What stood on the screen before the pages is not restored here.
    console.clearScreen();
}

} // namespace velkaro
