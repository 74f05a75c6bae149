/*
 * Reads and carries out the commands of the synthesis level. Printing keys stay in the loop, while
 * a changed value returns RecomputeSynthesis, so the panels are redrawn before the next key is
 * read. The keys shared with the circuit selection are answered first, by a routine that both
 * levels call. A ValueEntry ties each input to its prompt and its place on the screen, which lets
 * one routine serve all three.
 */
#include "shell/synthesis_level.hpp"

#include "info/info_pages.hpp"
#include "layout/places.hpp"
#include "printed_reports/report_heading.hpp"
#include "printed_reports/synthesis_report.hpp"
#include "shell/main_screen.hpp"
#include "shell/screen_saver.hpp"
#include "shell/synthesis_panel.hpp"
#include "state/state_file.hpp"

#include <cmath>

namespace velkaro {

namespace {

// The member pointer picks the value in whichever DesignValues is edited. The field is held by
// reference and must outlive the entry.
struct ValueEntry {
    const char* prompt;
    float DesignValues::*value;
    const layout::Field& field;
};

const ValueEntry Ro1Entry{"  Ro1 / ohm : ", &DesignValues::Ro1, layout::Ro1Field};
const ValueEntry Ro2Entry{"  Ro2 / ohm : ", &DesignValues::Ro2, layout::Ro2Field};
const ValueEntry LEntry{"  L / dB : ", &DesignValues::L, layout::LField};

void enterValue(Session& session, const ValueEntry& entry)
{
    ConsoleServices& console = session.console;
    float& value = session.design.*entry.value;
    blank(console, layout::messageLine);
    moveCursor(console, layout::messageLine.at);
    // The sign is dropped, so -75 is stored as 75. A zero is stored as it is and replaced later by
    // recomputeSynthesis. The value is assigned only after the read returns, so a fault while
    // reading leaves the old one.
    value = std::fabs(console.readNumber(entry.prompt));
    writeField(console, entry.field, {value});
    // Puts the label of L back after "m" has shown the minimum loss in its place.
    if (&entry != &LEntry)
        drawLoss(console, session.design);
}

void switchToAnalysis(ConsoleServices& console)
{
    blank(console, layout::ruleRowBeforeAnalysisRule);
    writeAt(console, layout::analysisRulePlace, layout::analysisRule);
}

} // namespace

std::optional<State> answerSharedKey(Session& session, const KeyString& key)
{
    if (lastCharacterIs(key, code::f7)) {
        // Saving comes before the end of the run: a fault here skips endRun, and the program goes
        // on from the fault re-entry point with the user's session still alive.
        saveStateFile(session);
        session.console.endRun();
    }
    if (lastCharacterIs(key, code::f1)) {
        showInfoPages(session.console);
        return State::ClearingStep;
    }
    if (lastCharacterIs(key, code::screenSaver)) {
        runScreenSaver(session.console);
        return State::PaletteStep;
    }
    return std::nullopt;
}

State runSynthesisLevel(Session& session)
{
    ConsoleServices& console = session.console;
    for (;;) {
        const KeyString key = console.nextKey();
        if (const std::optional<State> next = answerSharedKey(session, key))
            return *next;
        if (lastCharacterIs(key, code::rightArrow) || lastCharacterIs(key, code::tab)) {
            switchToAnalysis(console);
            return State::CircuitSelection;
        }
        if (lastCharacterIs(key, code::f5)) {
            printReportHeading(console);
            continue;
        }
        if (lastCharacterIs(key, code::f6)) {
            printSynthesisReport(console, session.design, session.synthesis);
            continue;
        }
        if (key == "1" || key == "2" || key == "l" || key == "L") {
            // Both "l" and "L" fall through to the last choice, LEntry.
            enterValue(session, key == "1" ? Ro1Entry : key == "2" ? Ro2Entry : LEntry);
            return State::RecomputeSynthesis;
        }
        if (key == "m") {
            // Sets L only; the recompute that follows draws the networks for it.
            minimumLoss(session);
            return State::RecomputeSynthesis;
        }
    }
}

} // namespace velkaro
