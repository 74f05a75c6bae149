#pragma once
// Whether the terminal's window can show the whole screen model, and the
// one-line request shown instead while it cannot. Plain text, no terminal.

#include <string>

namespace velkaro {

bool windowFits(int windowRows, int windowColumns);

// The request to enlarge the window, in fewer words when a narrow window
// could not show the whole sentence.
std::string windowTooSmallNotice(int windowRows, int windowColumns);

} // namespace velkaro
