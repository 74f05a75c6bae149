#pragma once
// The T and Pi analyses: one routine each, sharing the panel, the results'
// rows and the key loop; only the network's own drawing, formulas, prompts
// and report differ.

#include "console/console.hpp"
#include "model/records.hpp"

namespace velkaro {

// Draws the T network, computes and shows its results, and reads keys until
// an exit key (F7, left arrow, Esc, space bar) returns.
void analyseTNetwork(
    ConsoleServices& console, float Ro1, float Ro2, float& Rt1, float& Rt2, float& Rt3, AnalysisResults& results);

void analysePiNetwork(
    ConsoleServices& console, float Ro1, float Ro2, float& Rp1, float& Rp2, float& Rp3, AnalysisResults& results);

} // namespace velkaro
