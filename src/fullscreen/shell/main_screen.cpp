/*
 * Builds the main screen and holds the three entries that lead to it. The entries are nested: the
 * fault re-entry point goes on into the palette step, and that into the clearing step, so each one
 * redoes all that the later ones do. They end in RecomputeSynthesis, which puts the computed
 * values into the panels that are drawn empty here. The drawing routines depend on their order,
 * because later text overwrites earlier lines and the colour set by one routine stays in force for
 * the next.
 */
#include "shell/main_screen.hpp"

#include "console/glyphs.hpp"
#include "layout/palette.hpp"
#include "layout/places.hpp"

#include <string>

namespace velkaro {

namespace {

constexpr const char* keyLegend = "    < F1 > : info                            < F7 > : exit             ZARVO ";
constexpr const char* title = " Resistive attenuator design ";

void programThePalette(ConsoleServices& console)
{
    for (const PaletteEntry& entry : programPalette)
        console.setPalette(entry.attribute, entry.rgb);
}

// Rows 29 and 30 are written only here, while the window still reaches them.
void drawLegendAndRule(ConsoleServices& console)
{
    console.setColour(colour::heading);
    console.writeAt(30, 1, keyLegend);
    console.setTextWindow(1, 30);
    console.setColour(colour::highlight);
    for (int column = 1; column <= 80; ++column)
        console.writeAt(29, column, "_");
    console.setTextWindow(1, 28);
}

void drawHeadings(ConsoleServices& console)
{
    // No colour is chosen first, so the shading takes the one left by drawLegendAndRule. The title
    // then covers columns 25 to 53 of this row.
    for (int column = 1; column <= 80; ++column)
        console.writeAt(1, column, character(glyph::lightShade));
    console.setColour(colour::heading);
    console.writeAt(1, 25, title);
    console.writeAt(4, 6, "  Synthesis :");
    console.writeAt(4, 48, "Analysis :");
}

void drawInputFields(Session& session)
{
    ConsoleServices& console = session.console;
    const DesignValues& design = session.design;
    // Stays the current colour after this routine; the network panels are drawn in it, and
    // showNote returns to it after a message.
    console.setColour(colour::text);
    drawTerminations(console, design);
    drawLoss(console, design);
    console.writeAt(10, 7, "Stroke m for Lmin ");
    console.writeAt(4, 24, "  Ro1   Ro2 ");
    // Goes into the gap of the label just written: that starts at column 24, so "Ro1" fills 26 to
    // 28, "Ro2" starts at 32, and column 30 is the middle one of the three blanks. Written before
    // the label, the sign would be overwritten.
    console.writeAt(4, 30, character(glyph::greaterOrEqual));
    writeAt(console, layout::synthesisRulePlace, layout::synthesisRule);
}

void drawMainScreen(Session& session)
{
    ConsoleServices& console = session.console;
    drawLegendAndRule(console);
    drawHeadings(console);
    drawInputFields(session);
    drawNetworkPanels(console);
}

} // namespace

// Runs after a normal load as well as after a fault, so each run starts with 50 ohm at both ports
// whatever the state file held. The loss and the analysis arms keep their values.
State enterAtFaultReEntryPoint(Session& session)
{
    // Whatever was open when the fault came is let go; a save cut short
    // leaves the previous state file as it was.
    session.console.files().abandonFile(session.stateFileNumber);
    session.design.Ro1 = defaultTermination;
    session.design.Ro2 = defaultTermination;
    session.console.setScreenMode();
    return enterAtPaletteStep(session);
}

State enterAtPaletteStep(Session& session)
{
    programThePalette(session.console);
    return enterAtClearingStep(session);
}

State enterAtClearingStep(Session& session)
{
    session.console.clearScreen();
    drawMainScreen(session);
    return State::RecomputeSynthesis;
}

void drawTerminations(ConsoleServices& console, const DesignValues& design)
{
    writeField(console, layout::Ro1Field, {design.Ro1});
    writeField(console, layout::Ro2Field, {design.Ro2});
}

void drawLoss(ConsoleServices& console, const DesignValues& design) { writeField(console, layout::LField, {design.L}); }

// Draws the T on rows 14 to 16 and the Pi on rows 19 to 21, without values. The lines come first
// and the labels last, since labels such as Rt1 and Rp3 lie on the horizontal lines and must
// replace part of them. recomputeSynthesis calls this again when it has blanked the panels.
void drawNetworkPanels(ConsoleServices& console)
{
    for (int column = 6; column <= 39; ++column)
        console.writeAt(14, column, character(glyph::horizontalLine));
    console.writeAt(14, 24, character(glyph::downT));
    console.writeAt(15, 24, character(glyph::verticalLine));
    for (int column = 6; column <= 39; ++column)
        console.writeAt(19, column, character(glyph::horizontalLine));
    for (int column : {13, 34}) {
        console.writeAt(19, column, character(glyph::downT));
        console.writeAt(20, column, character(glyph::verticalLine));
    }
    console.writeAt(14, 8, " Rt1 =     ");
    console.writeAt(14, 29, " Rt2 =   ");
    console.writeAt(16, 15, "     Rt3 =");
    console.writeAt(21, 8, " Rp1 =   ");
    console.writeAt(21, 29, " Rp2 =   ");
    console.writeAt(19, 18, "  Rp3 =     ");
}

} // namespace velkaro
