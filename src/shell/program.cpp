#include "shell/program.hpp"

#include "analysis/circuit_selection.hpp"
#include "console/fault.hpp"
#include "shell/main_screen.hpp"
#include "shell/session.hpp"
#include "shell/state.hpp"
#include "shell/synthesis_level.hpp"
#include "state/state_file.hpp"
#include "synthesis/synthesis.hpp"

namespace velkaro {

namespace {

State runState(Session& session, State state)
{
    switch (state) {
    case State::LoadStateFile:
        loadStateFile(session);
        return State::FaultReEntry;
    case State::FaultReEntry:
        return enterAtFaultReEntryPoint(session);
    case State::PaletteStep:
        return enterAtPaletteStep(session);
    case State::ClearingStep:
        return enterAtClearingStep(session);
    case State::RecomputeSynthesis:
        recomputeSynthesis(session);
        return State::SynthesisLevel;
    case State::SynthesisLevel:
        return runSynthesisLevel(session);
    case State::CircuitSelection:
        return runCircuitSelection(session);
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
    try {
        for (;;) {
            try {
                state = runState(session, state);
            } catch (const Fault&) {
                state = State::FaultReEntry;
            }
        }
    } catch (const RunEnded& end) {
        return end.exitStatus;
    }
}

} // namespace velkaro
