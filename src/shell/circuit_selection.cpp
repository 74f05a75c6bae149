/*
 * Prompts for a network, analyses the chosen one from the terminations and resistances in
 * session.design, and prompts again, so T and Pi can be run repeatedly and in either order. The
 * loop ends through the keys that hand the caller its next State, or through F7, whose
 * saveAndEndRun does not return. Other keys just bring the prompt back.
 */
#include "shell/circuit_selection.hpp"

#include "analysis/network_analysis.hpp"
#include "shell/main_screen.hpp"
#include "shell/synthesis_level.hpp"

#include <string>

namespace velkaro {

namespace {

constexpr const char* choicePrompt = "Choose  T or Pi  or  <- synt.:    ";

// Blanks columns 47 to 79, which leaves the synthesis panel to the left standing.
void clearAnalysisPanel(ConsoleServices& console)
{
    for (int row = 14; row <= 22; ++row)
        console.writeAt(row, 47, std::string(33, ' '));
}

// Row 5 is blanked before the rule is written: both start at column 5, so the other order would
// erase the rule.
void backToSynthesis(ConsoleServices& console)
{
    console.writeAt(5, 5, std::string(75, ' '));
    console.writeAt(6, 47, std::string(31, ' '));
    console.writeAt(5, 5, layout::synthesisRule);
}

} // namespace

State runCircuitSelection(Session& session)
{
    ConsoleServices& console = session.console;
    DesignValues& design = session.design;
    for (;;) {
        console.writeAt(6, 47, choicePrompt);
        const KeyString key = console.nextKey();
        if (lastCharacterIs(key, code::f7))
            saveAndEndRun(session);
        if (lastCharacterIs(key, code::f1))
            return showInfoPagesAndRebuild(session);
        if (lastCharacterIs(key, code::leftArrow) || lastCharacterIs(key, code::tab)) {
            backToSynthesis(console);
            return State::SynthesisLevel;
        }
        if (key == "t" || key == "T") {
            console.writeAt(6, 47, "for T-attenuator:             ");
            clearAnalysisPanel(console);
            analyseTNetwork(console, design.Ro1, design.Ro2, design.Rt1, design.Rt2, design.Rt3, session.tAnalysis);
        } else if (key == "p" || key == "P") {
            console.writeAt(6, 47, "for Pi-attenuator:             ");
            clearAnalysisPanel(console);
            analysePiNetwork(console, design.Ro1, design.Ro2, design.Rp1, design.Rp2, design.Rp3,
                             session.piAnalysis);
        } else if (lastCharacterIs(key, code::screenSaver)) {
            return runScreenSaverAndRebuild(session);
        }
    }
}

} // namespace velkaro
