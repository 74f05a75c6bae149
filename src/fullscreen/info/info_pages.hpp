#pragma once

#include "console/console.hpp"

namespace velkaro {

// F1: three pages of information, turned with PgDn or the space bar, left
// with Esc or F7. Returns with the screen cleared.
void showInfoPages(ConsoleServices& console);

} // namespace velkaro
