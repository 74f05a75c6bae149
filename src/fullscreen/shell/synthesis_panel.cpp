/*
 * Turns the terminations and the loss into the two networks and shows them. recomputeSynthesis
 * first repairs zero inputs in the session itself, then checks the order of the terminations, and
 * only then computes, so the early return leaves the stored results as they were. minimumLoss only
 * changes L and shows it; its caller goes on to the recompute.
 */
#include "shell/synthesis_panel.hpp"

#include "console/checked_math.hpp"
#include "formulas/synthesis_formulas.hpp"
#include "layout/palette.hpp"
#include "layout/places.hpp"
#include "shell/main_screen.hpp"

namespace velkaro {

namespace {

constexpr float smallestLoss = 0.01f;
constexpr float starThreshold = 99999.0f;

// A value of exactly 99999 is still printed as a number; 100000 gets the field's own text instead,
// as the number would not suit the template.
void showValue(ConsoleServices& console, const layout::ValueField& field, float value)
{
    if (value > starThreshold)
        writeAt(console, field.at, field.tooLargeText);
    else
        writeField(console, {field.at, field.numberTemplate}, {value});
}

void showResults(ConsoleServices& console, const SynthesisResults& results)
{
    showValue(console, layout::Rt1Value, results.Rt1);
    showValue(console, layout::Rt2Value, results.Rt2);
    showValue(console, layout::Rt3Value, results.Rt3);
    showValue(console, layout::Rp1Value, results.Rp1);
    showValue(console, layout::Rp2Value, results.Rp2);
    showValue(console, layout::Rp3Value, results.Rp3);
}

void showNote(ConsoleServices& console, const char* note)
{
    console.setColour(colour::highlight);
    writeAt(console, layout::messageLine.at, note);
    console.setColour(colour::text);
}

// The wrong-order branch: the panels are emptied, the results kept.
void showEmptyPanels(ConsoleServices& console)
{
    showNote(console, "  Note: Ro1 >= Ro2");
    blank(console, layout::synthesisPanels);
    drawNetworkPanels(console);
}

} // namespace

void recomputeSynthesis(Session& session)
{
    ConsoleServices& console = session.console;
    DesignValues& design = session.design;
    // Clears the prompt or note of the previous round, since both use this line.
    blank(console, layout::messageLine);
    // Zeros are replaced before the division below and before the fields are drawn, so the screen
    // shows the values in use.
    if (design.Ro1 == 0)
        design.Ro1 = defaultTermination;
    if (design.Ro2 == 0)
        design.Ro2 = defaultTermination;
    drawTerminations(console, design);
    if (design.Ro1 < design.Ro2) {
        showEmptyPanels(console);
        return;
    }
    // Reached only when Ro1 is at least Ro2. The field is redrawn here because it would otherwise
    // still show the zero.
    if (design.L == 0) {
        design.L = smallestLoss;
        drawLoss(console, design);
    }
    const float ratio = storeSingle(divide(design.Ro1, design.Ro2));
    const float Lmin = minimumLossForRatio(ratio);
    // Only a warning: the networks are computed and shown for the given L all the same.
    if (Lmin > design.L)
        showNote(console, "  Given L too small!");
    synthesiseNetworks(design.Ro1, design.Ro2, design.L, session.synthesis);
    showResults(console, session.synthesis);
}

void minimumLoss(Session& session)
{
    DesignValues& design = session.design;
    float ratio = storeSingle(divide(design.Ro1, design.Ro2));
    // Makes the order of the terminations irrelevant here: 50 and 75 ohm give 0.667, which is
    // turned into 1.5. The recompute still asks for Ro1 >= Ro2.
    if (ratio < 1)
        ratio = storeSingle(divide(1, ratio));
    design.L = minimumLossForRatio(ratio);
    writeField(session.console, layout::LminField, {design.L});
}

} // namespace velkaro
