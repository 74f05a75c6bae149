/*
 * Runs the analysis side of the screen: it asks for a network, hands the matching inputs to the T
 * or Pi analysis and asks again when that returns. Each analysis gets its own result record in the
 * session, so running one leaves the other's results alone. The loop is left only through a shared
 * key or by going back to the synthesis level.
 */
#include "shell/circuit_selection.hpp"

#include "analysis_level/network_analysis.hpp"
#include "layout/places.hpp"
#include "shell/synthesis_level.hpp"

namespace velkaro {

namespace {

constexpr const char* choicePrompt = "Choose  T or Pi  or  <- synt.:    ";

// Undoes what switchToAnalysis drew: the analysis rule and the choice line go, and the synthesis
// rule returns.
void backToSynthesis(ConsoleServices& console)
{
    blank(console, layout::ruleRowBeforeSynthesisRule);
    blank(console, layout::choiceLine);
    writeAt(console, layout::synthesisRulePlace, layout::synthesisRule);
}

} // namespace

State runCircuitSelection(Session& session)
{
    ConsoleServices& console = session.console;
    DesignValues& design = session.design;
    for (;;) {
        // Written on every pass, so the prompt replaces the "for ..." heading once an analysis has
        // returned.
        writeAt(console, layout::choiceLine.at, choicePrompt);
        const KeyString key = console.nextKey();
        if (const std::optional<State> next = answerSharedKey(session, key))
            return *next;
        // Tab toggles between the halves: here it leads back, at the synthesis level it leads to
        // this state.
        if (lastCharacterIs(key, code::leftArrow) || lastCharacterIs(key, code::tab)) {
            backToSynthesis(console);
            return State::SynthesisLevel;
        }
        if (key == "t" || key == "T") {
            // The trailing spaces wipe what is left of the longer prompt.
            writeAt(console, layout::choiceLine.at, "for T-attenuator:             ");
            blank(console, layout::analysisResults);
            analyseTNetwork(console, design.Ro1, design.Ro2, design.Rt1, design.Rt2, design.Rt3, session.tAnalysis);
        } else if (key == "p" || key == "P") {
            writeAt(console, layout::choiceLine.at, "for Pi-attenuator:             ");
            blank(console, layout::analysisResults);
            analysePiNetwork(console, design.Ro1, design.Ro2, design.Rp1, design.Rp2, design.Rp3, session.piAnalysis);
        }
    }
}

} // namespace velkaro
