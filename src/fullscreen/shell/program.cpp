#include "shell/program.hpp"

#include "console/fault.hpp"
#include "model/session.hpp"
#include "shell/circuit_selection.hpp"
#include "shell/main_screen.hpp"
#include "shell/state.hpp"
#include "shell/synthesis_level.hpp"
#include "shell/synthesis_panel.hpp"
#include "state/state_file.hpp"

namespace velkaro {

namespace {

State runState(Session& session, State state)
{
    switch (state) {
    case State::LoadStateFile: loadStateFile(session); return State::FaultReEntry;
    case State::FaultReEntry: return enterAtFaultReEntryPoint(session);
    case State::PaletteStep: return enterAtPaletteStep(session);
    case State::ClearingStep: return enterAtClearingStep(session);
    case State::RecomputeSynthesis: recomputeSynthesis(session); return State::SynthesisLevel;
    case State::SynthesisLevel: return runSynthesisLevel(session);
    case State::CircuitSelection: return runCircuitSelection(session);
    }
    return State::FaultReEntry;
}

} // namespace

int runProgram(ConsoleServices& console)
{
    Session session(console);
    return runProgram(session);
}

int runProgram(Session& session)
{
    // The fault trap: set before the state file is opened, in force for the
    // whole run. A fault abandons whatever ran and the chain goes on from the
    // fault re-entry point; destructors close what the abandoned routines held.
    State state = State::LoadStateFile;
    // A loss or termination that faults the recompute would fault it again on
    // every rebuild, and the run would spin without ever reading a key. When
    // the recompute of a rebuild faults again, the synthesis level takes over
    // with the panels empty, so the user can enter a value that works.
    bool rebuildingAfterFault = false;
    try {
        for (;;) {
            try {
                const State next = runState(session, state);
                if (state == State::RecomputeSynthesis)
                    rebuildingAfterFault = false;
                state = next;
            } catch (const Fault&) {
                const bool faultedAgain = rebuildingAfterFault && state == State::RecomputeSynthesis;
                rebuildingAfterFault = !faultedAgain;
                state = faultedAgain ? State::SynthesisLevel : State::FaultReEntry;
            }
        }
    } catch (const RunEnded& end) {
        return end.exitStatus;
    }
}

} // namespace velkaro
