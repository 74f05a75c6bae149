#pragma once

#include "console/console.hpp"
#include "model/records.hpp"

namespace velkaro {

// F6 at the synthesis level: L, then the T and Pi resistors set out between
// the terminations. Prints the results of the last successful recompute.
void printSynthesisReport(ConsoleServices& console, const DesignValues& design, const SynthesisResults& results);

} // namespace velkaro
