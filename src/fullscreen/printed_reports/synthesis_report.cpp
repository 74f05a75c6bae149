/*
 * Prints both synthesised circuits in one report, the T first and the Pi after it. The loss and
 * the terminations come from the inputs and the resistors from the stored results; nothing is
 * recomputed here. The two circuits share their line templates and differ only in the order of the
 * lines.
 */
#include "printed_reports/synthesis_report.hpp"

#include "printed_reports/report_rule.hpp"

namespace velkaro {

namespace {

constexpr const char* lossLine = "         Attenuator synthesis for L =#####.## dB";
constexpr const char* armsLine = "                     R1 =####.## ohm           R2 =####.## ohm         ";
constexpr const char* terminationsLine = "         Ro1 =####.## ohm          R3 =####.## ohm         Ro2 =####.## ohm ";

void emptyLines(ConsoleServices& console, int count)
{
    for (int i = 0; i < count; ++i)
        console.printText("");
}

} // namespace

void printSynthesisReport(ConsoleServices& console, const DesignValues& design, const SynthesisResults& results)
{
    console.printText(reportRule);
    emptyLines(console, 1);
    console.printNumbers(lossLine, {design.L});
    emptyLines(console, 1);
    console.printText("         T-circuit:");
    emptyLines(console, 1);
    // The T has its two series arms above the shunt arm, so the arms line comes before the
    // terminations.
    console.printNumbers(armsLine, {results.Rt1, results.Rt2});
    emptyLines(console, 1);
    console.printNumbers(terminationsLine, {design.Ro1, results.Rt3, design.Ro2});
    emptyLines(console, 2);
    console.printText("         Pi-circuit:");
    emptyLines(console, 1);
    // The Pi has its series arm between the terminations, so this line comes first and the shunt
    // arms follow.
    console.printNumbers(terminationsLine, {design.Ro1, results.Rp3, design.Ro2});
    emptyLines(console, 1);
    console.printNumbers(armsLine, {results.Rp1, results.Rp2});
    emptyLines(console, 2);
}

} // namespace velkaro
