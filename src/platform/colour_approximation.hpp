#pragma once
// How a palette colour (red, green and blue of 0 to 63 each) reaches a
// terminal: as the exact colour where the terminal can be told its colours,
// otherwise as the nearest of the colours it has. Plain arithmetic, no
// terminal in it.

#include "console/screen.hpp"

namespace velkaro::colours {

// The usual scale of a terminal's colour components.
inline constexpr int fullIntensity = 255;
// The scale ncurses' init_color takes.
inline constexpr int cursesFullIntensity = 1000;

// A component of 0 to 63 on the terminal's 0 to 255 scale, to the nearest.
int terminalLevel(int component63);

// The component for init_color: the value on ncurses' 0 to 1000 scale that
// a terminal turns back into terminalLevel, whether its terminfo entry
// truncates (as xterm's and the Linux console's do: value * 255 / 1000) or
// rounds on the way.
int cursesLevel(int component63);

// The nearest of the first `count` (8 or 16) colours of a terminal whose
// colours cannot be redefined, in ncurses' numbering, as VGA-like consoles
// show them.
int nearestStandard(const Rgb& rgb, int count);

// The nearest of colours 16 to 255 of an xterm-256 terminal, the only ones
// with a known value: the first sixteen follow the user's theme.
int nearestXterm256(const Rgb& rgb);

} // namespace velkaro::colours
