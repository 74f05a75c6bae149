#pragma once

#include "console/console.hpp"

namespace velkaro {

// Blanks the whole screen until the next key goes down; that key stays for
// the synthesis level to act on.
void runScreenSaver(ConsoleServices& console);

} // namespace velkaro
