#pragma once
// Start-up and the main screen: the three entries of the start-up sequence
// and the routines that draw the terminations and the empty network panels.

#include "model/session.hpp"
#include "shell/state.hpp"

namespace velkaro {

inline constexpr float defaultTermination = 50.0f;

// Closes the state file, resets the terminations and rebuilds everything.
State enterAtFaultReEntryPoint(Session& session);
// Programs the palette and rebuilds the main screen (after the screen saver).
State enterAtPaletteStep(Session& session);
// Clears and rebuilds the main screen (after the info pages).
State enterAtClearingStep(Session& session);

// The two termination fields of row 6, and the loss below them.
void drawTerminations(ConsoleServices& console, const DesignValues& design);
void drawLoss(ConsoleServices& console, const DesignValues& design);
void drawNetworkPanels(ConsoleServices& console);

} // namespace velkaro
