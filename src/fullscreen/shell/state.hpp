#pragma once
// The chain of states. Each state's routine returns the state that follows;
// one loop runs them, so no state ever calls another and the stack stays flat
// however long the session.

namespace velkaro {

enum class State {
    LoadStateFile, // start of the run
    FaultReEntry,  // where every fault continues
    PaletteStep,   // after the screen saver
    ClearingStep,  // after the info pages
    RecomputeSynthesis,
    SynthesisLevel,
    CircuitSelection,
};

} // namespace velkaro
