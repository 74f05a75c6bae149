#pragma once
// Start-up and the main screen: the three entries of the start-up sequence
// and the routines that draw the terminations and the empty network panels.

#include "model/session.hpp"
#include "shell/state.hpp"

namespace velkaro {

inline constexpr float defaultTermination = 50.0f;

namespace colour {
inline constexpr int background = 0;
inline constexpr int heading = 3;      // title, headings, key legend
inline constexpr int text = 7;         // all ordinary text
inline constexpr int highlight = 14;   // row-29 rule, row-1 band, warnings
} // namespace colour

namespace layout {
inline constexpr const char* Ro1Template = "  Ro1 =####.# ohm  ";
inline constexpr const char* Ro2Template = "  Ro2 =####.# ohm  ";
inline constexpr const char* LTemplate = "   L =###.## dB  ";
inline constexpr const char* LminTemplate = "Lmin =###.## dB  ";
inline constexpr const char* synthesisRule = " -----------------------------------";
inline constexpr const char* analysisRule = " --------------------------------";
} // namespace layout

// Closes the state file, resets the terminations and rebuilds everything.
State enterAtFaultReEntryPoint(Session& session);
// Programs the palette and rebuilds the main screen (after the screen saver).
State enterAtPaletteStep(Session& session);
// Clears and rebuilds the main screen (after the info pages).
State enterAtClearingStep(Session& session);

// The two termination fields of row 6.
void drawTerminations(ConsoleServices& console, const DesignValues& design);
void drawNetworkPanels(ConsoleServices& console);

} // namespace velkaro
