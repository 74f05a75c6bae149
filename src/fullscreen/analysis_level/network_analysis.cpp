/*
 * Runs the interactive analysis of a T or Pi network: draws its panel, computes, shows the
 * results, then answers keys until an exit key. What differs between the two networks sits in two
 * constant tables, so one key loop serves both. The arms travel as a NetworkArms, whose members
 * are references, so a typed value lands in the variable of the caller and outlives the routine.
 * Each new arm value is followed at once by a recalculation, so a report carries results that
 * belong to the arms in force.
 */
#include "analysis_level/network_analysis.hpp"

#include "console/glyphs.hpp"
#include "layout/places.hpp"
#include "formulas/network_formulas.hpp"
#include "printed_reports/analysis_reports.hpp"
#include "printed_reports/report_heading.hpp"

#include <array>
#include <string>
#include <vector>

namespace velkaro {

namespace {

// In dB. A loss of exactly 150 is still printed as a number. The template ####.## has room for
// more, so the limit is not one of width.
constexpr float lossStarThreshold = 150.0f;

struct Label {
    layout::Place at;
    const char* text;
};

// Index i means the same arm in armPrompts, armValues and NetworkArms, so the three must keep one
// order. armValues refers to the layout constant and holds no copy.
struct Network {
    std::vector<int> junctionColumns; // where the shunt arms leave the series path
    std::array<Label, 3> labels;
    std::array<const char*, 3> armPrompts;
    const std::array<layout::Place, 3>& armValues; // where each arm's value stands, below its label
    void (*formulas)(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results);
    void (*printReport)(ConsoleServices&, const AnalysedNetwork&);
};

const Network tNetwork{
    {62},
    {{{{8, 46}, " Rt1 =     "}, {{8, 68}, " Rt2 =   "}, {{10, 53}, "     Rt3 ="}}},
    {"Rt1 / ohm :   ", "Rt2 / ohm :   ", "Rt3 / ohm :   "},
    layout::tArmValues,
    analyseTFormulas,
    printTAnalysisReport,
};

const Network piNetwork{
    {51, 73},
    {{{{10, 46}, " Rp1 =   "}, {{10, 68}, " Rp2 =   "}, {{8, 56}, "  Rp3 =    "}}},
    {"Rp1 / ohm :   ", "Rp2 / ohm :   ", "Rp3 / ohm :   "},
    layout::piArmValues,
    analysePiFormulas,
    printPiAnalysisReport,
};

// Paints from back to front: the series line of row 8 comes first, because junctions and labels
// overwrite parts of it, and rows 9 to 11 are blanked before anything is put there. Values are 12
// characters wide, so on row 9 the T network's fill columns 44 to 55 and 66 to 77 and leave its
// shunt arm at column 62 free.
void drawPanel(ConsoleServices& console, const Network& network, const NetworkArms& arms)
{
    for (int column = 44; column <= 78; ++column)
        console.writeAt(8, column, character(glyph::horizontalLine));
    for (int row = 9; row <= 11; ++row)
        console.writeAt(row, 46, std::string(32, ' '));
    for (int column : network.junctionColumns)
        console.writeAt(8, column, character(glyph::downT));
    for (int column : network.junctionColumns)
        console.writeAt(9, column, character(glyph::verticalLine));
    for (const Label& label : network.labels)
        writeAt(console, label.at, label.text);
    const std::array<float, 3> values{arms.arm1, arms.arm2, arms.arm3};
    for (std::size_t i = 0; i < 3; ++i)
        writeField(console, {network.armValues[i], layout::armTemplate}, {values[i]});
}

void showResults(ConsoleServices& console, float Ro1, float Ro2, const AnalysisResults& results)
{
    writeAt(console, layout::resultsHeading, "when:");
    writeField(console, layout::analysedTerminations, {Ro1, Ro2});
    writeAt(console, layout::portArrows, "->                           <-");
    writeField(console, layout::portResistances, {results.Ri1, results.Ri2});
    writeField(console, layout::returnLosses, {results.RL1, results.RL2});
    if (results.totalLoss > lossStarThreshold)
        writeAt(console, layout::totalLoss.at, layout::totalLossTooLarge);
    else
        writeField(console, layout::totalLoss, {results.totalLoss});
}

// The formulas may change an arm: a zero becomes 1e-7 ohm in the caller's variable. The arm's
// value on the panel is not rewritten here.
void computeAndShow(
    ConsoleServices& console, const Network& network, float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results)
{
    blank(console, layout::armEntryLine);
    network.formulas(Ro1, Ro2, arms, results);
    showResults(console, Ro1, Ro2, results);
}

// The new value is stored and shown before the caller recalculates, so both are in place when the
// formulas run.
void enterArm(ConsoleServices& console, const Network& network, std::size_t index, float& cell)
{
    moveCursor(console, layout::armEntryLine.at);
    // Stored exactly as typed: an analysis may be asked about negative arms.
    cell = console.readNumber(network.armPrompts[index]);
    writeField(console, {network.armValues[index], layout::armTemplate}, {cell});
}

void analyseNetwork(
    ConsoleServices& console, const Network& network, float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results)
{
    drawPanel(console, network, arms);
    computeAndShow(console, network, Ro1, Ro2, arms, results);
    // Pointers, as an array cannot hold references; they lead through arms to the caller's
    // variables.
    const std::array<float*, 3> cells{&arms.arm1, &arms.arm2, &arms.arm3};
    for (;;) {
        const KeyString key = console.nextKey();
        if (lastCharacterIs(key, code::f7) || lastCharacterIs(key, code::leftArrow) ||
            lastCharacterIs(key, code::escape) || key == " ")
            return;
        if (lastCharacterIs(key, code::f5)) {
            printReportHeading(console);
        } else if (lastCharacterIs(key, code::f6)) {
            network.printReport(console, AnalysedNetwork{Ro1, Ro2, arms.arm1, arms.arm2, arms.arm3, results});
        } else if (key == "1" || key == "2" || key == "3") {
            // Key "3" gives index 2, the middle arm.
            const auto index = static_cast<std::size_t>(key[0] - '1');
            enterArm(console, network, index, *cells[index]);
            computeAndShow(console, network, Ro1, Ro2, arms, results);
        }
    }
}

} // namespace

void analyseTNetwork(
    ConsoleServices& console, float Ro1, float Ro2, float& Rt1, float& Rt2, float& Rt3, AnalysisResults& results)
{
    analyseNetwork(console, tNetwork, Ro1, Ro2, NetworkArms{Rt1, Rt2, Rt3}, results);
}

void analysePiNetwork(
    ConsoleServices& console, float Ro1, float Ro2, float& Rp1, float& Rp2, float& Rp3, AnalysisResults& results)
{
    analyseNetwork(console, piNetwork, Ro1, Ro2, NetworkArms{Rp1, Rp2, Rp3}, results);
}

} // namespace velkaro
