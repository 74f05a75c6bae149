/*
 * Prints the two analysis reports, one for a T network and one for a Pi network, from the values
 * handed over in an AnalysedNetwork. Both open with the rule and a title and end with the same
 * block of results. Between these, the order of the two resistor lines follows the shape of the
 * circuit. Nothing is computed here, so the paper shows whatever the results hold at the call.
 */
#include "printed_reports/analysis_reports.hpp"

#include "printed_reports/report_rule.hpp"

namespace velkaro {

namespace {

// Serves both reports, because the third arm is printed between the terminations in either
// circuit. Values must be passed as Ro1, arm3, Ro2 to match the labels.
constexpr const char* terminationsLine = "         Ro1 =####.# ohm           R3 =####.# ohm          Ro2 =####.# ohm ";
constexpr const char* tArmsLine = "                      R1 =####.# ohm           R2 =####.# ohm         ";
constexpr const char* piArmsLine = "              ->      R1 =####.# ohm           R2 =####.# ohm    <-   ";

void printResults(ConsoleServices& console, const AnalysisResults& results)
{
    console.printText("");
    console.printNumbers(
        "         RL1 =###.# dB                                     RL2 =###.# dB ", {results.RL1, results.RL2});
    console.printNumbers(
        "         Ri1 =###.# ohm                                    Ri2 =###.# ohm", {results.Ri1, results.Ri2});
    console.printText("");
    console.printNumbers("         Calculated loss:          L =####.## dB ", {results.totalLoss});
    console.printText("");
}

void printOpening(ConsoleServices& console, const char* title)
{
    console.printText(reportRule);
    console.printText("");
    console.printText(title);
    console.printText("");
    console.printText("");
}

} // namespace

void printTAnalysisReport(ConsoleServices& console, const AnalysedNetwork& network)
{
    printOpening(console, "         Attenuator analysis for a T-type resistor network:");
    console.printNumbers(tArmsLine, {network.arm1, network.arm2});
    console.printText("");
    console.printNumbers(terminationsLine, {network.Ro1, network.arm3, network.Ro2});
    printResults(console, network.results);
}

void printPiAnalysisReport(ConsoleServices& console, const AnalysedNetwork& network)
{
    printOpening(console, "         Attenuator analysis for a Pi-type resistor network:");
    // In a Pi the third arm is the series one, so this line comes first and the two shunt arms go
    // below it; the T report has the reverse order.
    console.printNumbers(terminationsLine, {network.Ro1, network.arm3, network.Ro2});
    console.printText("");
    console.printNumbers(piArmsLine, {network.arm1, network.arm2});
    printResults(console, network.results);
}

} // namespace velkaro
