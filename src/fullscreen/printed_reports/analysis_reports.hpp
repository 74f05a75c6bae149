#pragma once

#include "console/console.hpp"
#include "model/records.hpp"

namespace velkaro {

// What an analysis report prints: the terminations, the three arms in cell
// order and the results of the last computation.
struct AnalysedNetwork {
    float Ro1;
    float Ro2;
    float arm1;
    float arm2;
    float arm3;
    const AnalysisResults& results;
};

void printTAnalysisReport(ConsoleServices& console, const AnalysedNetwork& network);
void printPiAnalysisReport(ConsoleServices& console, const AnalysedNetwork& network);

} // namespace velkaro
