/*
 * Turns the terminations and loss in session.design into resistor values for both networks, kept
 * in session.synthesis and shown in the left-hand panels. recomputeSynthesis first replaces zero
 * inputs, writing the substitutes back to the design, and skips the calculation when Ro1 is below
 * Ro2. minimumLoss changes just the loss, so resistors that match it take a recomputeSynthesis
 * afterwards.
 */
#include "shell/synthesis_panel.hpp"

#include "console/checked_math.hpp"
#include "formulas/synthesis_formulas.hpp"
#include "shell/main_screen.hpp"

#include <string>

namespace velkaro {

namespace {

constexpr float smallestLoss = 0.01f;
// Values above this are shown as stars, since the templates have five places before the point:
// 99999 is still printed, 99999.5 is not.
constexpr float starThreshold = 99999.0f;

struct ValuePlace {
    int row;
    int column;
    const char* numberTemplate;
    const char* starText;
};

constexpr ValuePlace Rt1Place{15, 5, " #####.## ohm ", " ******** ohm "};
constexpr ValuePlace Rt2Place{15, 26, " #####.## ohm ", " ******** ohm "};
constexpr ValuePlace Rt3Place{17, 15, "  #####.## ohm ", " ******** ohm "};
constexpr ValuePlace Rp1Place{22, 5, " #####.## ohm ", " ******** ohm "};
constexpr ValuePlace Rp2Place{22, 27, " #####.## ohm ", " ******** ohm "};
constexpr ValuePlace Rp3Place{20, 15, "  #####.## ohm ", "  ******** ohm "};

void showValue(ConsoleServices& console, const ValuePlace& place, float value)
{
    if (value > starThreshold)
        console.writeAt(place.row, place.column, place.starText);
    else
        console.writeNumbersAt(place.row, place.column, place.numberTemplate, {value});
}

void showResults(ConsoleServices& console, const SynthesisResults& results)
{
    showValue(console, Rt1Place, results.Rt1);
    showValue(console, Rt2Place, results.Rt2);
    showValue(console, Rt3Place, results.Rt3);
    showValue(console, Rp1Place, results.Rp1);
    showValue(console, Rp2Place, results.Rp2);
    showValue(console, Rp3Place, results.Rp3);
}

void showNote(ConsoleServices& console, const char* note)
{
    console.setColour(colour::highlight);
    console.writeAt(12, 5, note);
    console.setColour(colour::text);
}

// The wrong-order branch: the panels are emptied, the results kept.
void showEmptyPanels(ConsoleServices& console)
{
    showNote(console, "  Note: Ro1 >= Ro2");
    for (int row = 14; row <= 22; ++row)
        console.writeAt(row, 5, std::string(40, ' '));
    drawNetworkPanels(console);
}

} // namespace

void recomputeSynthesis(Session& session)
{
    ConsoleServices& console = session.console;
    DesignValues& design = session.design;
    // Removes the note of the previous run, which would otherwise stay when the new values give
    // none.
    console.writeAt(12, 5, std::string(35, ' '));
    if (design.Ro1 == 0)
        design.Ro1 = defaultTermination;
    // A zero left here would reach the division by Ro2 below.
    if (design.Ro2 == 0)
        design.Ro2 = defaultTermination;
    drawTerminations(console, design);
    if (design.Ro1 < design.Ro2) {
        showEmptyPanels(console);
        return;
    }
    if (design.L == 0) {
        design.L = smallestLoss;
        console.writeNumbersAt(8, 13, layout::LTemplate, {design.L});
    }
    const float ratio = storeSingle(divide(design.Ro1, design.Ro2));
    const float Lmin = minimumLossForRatio(ratio);
    // The warning does not stop the run: the resistors are still calculated and shown for the
    // given L.
    if (Lmin > design.L)
        showNote(console, "  Given L too small!");
    synthesiseNetworks(design.Ro1, design.Ro2, design.L, session.synthesis);
    showResults(console, session.synthesis);
}

void minimumLoss(Session& session)
{
    DesignValues& design = session.design;
    float ratio = storeSingle(divide(design.Ro1, design.Ro2));
    // Makes the order of the terminations irrelevant: 50 and 100 ohm give 0.5, inverted to 2, the
    // same ratio as 100 and 50.
    if (ratio < 1)
        ratio = storeSingle(divide(1, ratio));
    design.L = minimumLossForRatio(ratio);
    session.console.writeNumbersAt(8, 13, layout::LminTemplate, {design.L});
}

} // namespace velkaro
