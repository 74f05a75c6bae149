#include "analysis/network_analysis.hpp"

#include "console/glyphs.hpp"
#include "formulas/network_formulas.hpp"
#include "report/analysis_reports.hpp"
#include "report/report_heading.hpp"

#include <array>
#include <string>
#include <vector>

namespace velkaro {

namespace {

constexpr const char* armTemplate = "#####.## ohm";
constexpr float lossStarThreshold = 150.0f;

struct Position {
    int row;
    int column;
};

struct Label {
    Position at;
    const char* text;
};

struct Arm {
    const char* prompt;
    Position value; // where the arm's value stands, below its label
};

struct Network {
    std::vector<int> junctionColumns; // where the shunt arms leave the series path
    std::array<Label, 3> labels;
    std::array<Arm, 3> arms;
    void (*formulas)(float Ro1, float Ro2, NetworkArms arms, AnalysisResults& results);
    void (*printReport)(ConsoleServices&, const AnalysedNetwork&);
};

const Network tNetwork{
    {62},
    {{{{8, 46}, " Rt1 =     "}, {{8, 68}, " Rt2 =   "}, {{10, 53}, "     Rt3 ="}}},
    {{{"Rt1 / ohm :   ", {9, 44}}, {"Rt2 / ohm :   ", {9, 66}}, {"Rt3 / ohm :   ", {11, 55}}}},
    analyseTFormulas,
    printTAnalysisReport,
};

const Network piNetwork{
    {51, 73},
    {{{{10, 46}, " Rp1 =   "}, {{10, 68}, " Rp2 =   "}, {{8, 56}, "  Rp3 =    "}}},
    {{{"Rp1 / ohm :   ", {11, 44}}, {"Rp2 / ohm :   ", {11, 66}}, {"Rp3 / ohm :   ", {9, 55}}}},
    analysePiFormulas,
    printPiAnalysisReport,
};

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
        console.writeAt(label.at.row, label.at.column, label.text);
    const std::array<float, 3> values{arms.arm1, arms.arm2, arms.arm3};
    for (std::size_t i = 0; i < 3; ++i)
        console.writeNumbersAt(network.arms[i].value.row, network.arms[i].value.column, armTemplate, {values[i]});
}

void showResults(ConsoleServices& console, float Ro1, float Ro2, const AnalysisResults& results)
{
    console.writeAt(14, 47, "when:");
    console.writeNumbersAt(15, 47, "Ro1 =###.# ohm and Ro2 =###.# ohm", {Ro1, Ro2});
    console.writeAt(17, 47, "->                           <-");
    console.writeNumbersAt(19, 47, "Ri =####.## ohm   Ri =####.## ohm", {results.Ri1, results.Ri2});
    console.writeNumbersAt(20, 47, "RL =#####.# dB    RL =#####.# dB", {results.RL1, results.RL2});
    if (results.totalLoss > lossStarThreshold)
        console.writeAt(22, 47, "Total loss = ****** dB ");
    else
        console.writeNumbersAt(22, 47, "Total loss =####.## dB ", {results.totalLoss});
}

void computeAndShow(ConsoleServices& console, const Network& network, float Ro1, float Ro2, NetworkArms arms,
                    AnalysisResults& results)
{
    console.writeAt(13, 58, std::string(22, ' '));
    network.formulas(Ro1, Ro2, arms, results);
    showResults(console, Ro1, Ro2, results);
}

void enterArm(ConsoleServices& console, const Arm& arm, float& cell)
{
    console.moveCursor(13, 58);
    // Stored exactly as typed: an analysis may be asked about negative arms.
    cell = console.readNumber(arm.prompt);
    console.writeNumbersAt(arm.value.row, arm.value.column, armTemplate, {cell});
}

void analyseNetwork(ConsoleServices& console, const Network& network, float Ro1, float Ro2, NetworkArms arms,
                    AnalysisResults& results)
{
    drawPanel(console, network, arms);
    computeAndShow(console, network, Ro1, Ro2, arms, results);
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
            const auto index = static_cast<std::size_t>(key[0] - '1');
            enterArm(console, network.arms[index], *cells[index]);
            computeAndShow(console, network, Ro1, Ro2, arms, results);
        }
    }
}

} // namespace

void analyseTNetwork(ConsoleServices& console, float Ro1, float Ro2, float& Rt1, float& Rt2, float& Rt3,
                     AnalysisResults& results)
{
    analyseNetwork(console, tNetwork, Ro1, Ro2, NetworkArms{Rt1, Rt2, Rt3}, results);
}

void analysePiNetwork(ConsoleServices& console, float Ro1, float Ro2, float& Rp1, float& Rp2, float& Rp3,
                      AnalysisResults& results)
{
    analyseNetwork(console, piNetwork, Ro1, Ro2, NetworkArms{Rp1, Rp2, Rp3}, results);
}

} // namespace velkaro
