#pragma once
// Where things stand on the main screen: every place that a routine writes a
// value, a prompt or a blank at, by name, so that the routines that share a
// place say so. Rows and columns count from 1. The line drawings of the
// networks and the fixed labels stay with the routines that draw them.

#include "console/console.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velkaro::layout {

struct Place {
    int row;
    int column;
};

// A stretch of one row, blanked as a whole before it is written again.
struct Line {
    Place at;
    int width;
};

// Rows top to bottom, each blanked from the same column over the same width.
struct Block {
    int top;
    int bottom;
    int column;
    int width;
};

// A value shown through its number template.
struct Field {
    Place at;
    const char* numberTemplate;
};

// A synthesised resistor: its number template, and the text shown in its
// place when the value is too large for the template.
struct ValueField {
    Place at;
    const char* numberTemplate;
    const char* tooLargeText;
};

// The rule under the headings of row 4: under the synthesis heading at the
// synthesis level, under the analysis heading on the analysis side.
inline constexpr Place synthesisRulePlace{5, 5};
inline constexpr const char* synthesisRule = " -----------------------------------";
inline constexpr Place analysisRulePlace{5, 45};
inline constexpr const char* analysisRule = " --------------------------------";
// What is blanked of row 5 before the other side's rule is drawn.
inline constexpr Line ruleRowBeforeAnalysisRule{synthesisRulePlace, 70};
inline constexpr Line ruleRowBeforeSynthesisRule{synthesisRulePlace, 75};

// The synthesis half.
inline constexpr Line messageLine{{12, 5}, 35}; // the notes, and the prompt of a value being typed
inline constexpr Field Ro1Field{{6, 5}, "  Ro1 =####.# ohm  "};
inline constexpr Field Ro2Field{{6, 24}, "  Ro2 =####.# ohm  "};
inline constexpr Field LField{{8, 13}, "   L =###.## dB  "};
inline constexpr Field LminField{LField.at, "Lmin =###.## dB  "}; // the "m" key shows Lmin in the place of L
inline constexpr Block synthesisPanels{14, 22, 5, 40};

inline constexpr ValueField Rt1Value{{15, 5}, " #####.## ohm ", " ******** ohm "};
inline constexpr ValueField Rt2Value{{15, 26}, " #####.## ohm ", " ******** ohm "};
inline constexpr ValueField Rt3Value{{17, 15}, "  #####.## ohm ", " ******** ohm "};
inline constexpr ValueField Rp1Value{{22, 5}, " #####.## ohm ", " ******** ohm "};
inline constexpr ValueField Rp2Value{{22, 27}, " #####.## ohm ", " ******** ohm "};
inline constexpr ValueField Rp3Value{{20, 15}, "  #####.## ohm ", "  ******** ohm "};

// The analysis half.
inline constexpr Line choiceLine{{6, 47}, 31};    // "Choose  T or Pi", then the network chosen
inline constexpr Line armEntryLine{{13, 58}, 22}; // the prompt of an arm being typed
inline constexpr Block analysisResults{14, 22, 47, 33};

// The arms' values below their labels, in cell order (arm at port 1, arm at
// port 2, middle arm).
inline constexpr const char* armTemplate = "#####.## ohm";
inline constexpr std::array<Place, 3> tArmValues{{{9, 44}, {9, 66}, {11, 55}}};
inline constexpr std::array<Place, 3> piArmValues{{{11, 44}, {11, 66}, {9, 55}}};

inline constexpr Place resultsHeading{14, 47};
inline constexpr Field analysedTerminations{{15, 47}, "Ro1 =###.# ohm and Ro2 =###.# ohm"};
inline constexpr Place portArrows{17, 47};
inline constexpr Field portResistances{{19, 47}, "Ri =####.## ohm   Ri =####.## ohm"};
inline constexpr Field returnLosses{{20, 47}, "RL =#####.# dB    RL =#####.# dB"};
inline constexpr Field totalLoss{{22, 47}, "Total loss =####.## dB "};
inline constexpr const char* totalLossTooLarge = "Total loss = ****** dB ";

} // namespace velkaro::layout

namespace velkaro {

inline void moveCursor(ConsoleServices& console, layout::Place to) { console.moveCursor(to.row, to.column); }

inline void writeAt(ConsoleServices& console, layout::Place at, std::string_view text)
{
    console.writeAt(at.row, at.column, text);
}

inline void writeField(ConsoleServices& console, const layout::Field& field, std::initializer_list<float> values)
{
    console.writeNumbersAt(field.at.row, field.at.column, field.numberTemplate, values);
}

inline void blank(ConsoleServices& console, const layout::Line& line)
{
    console.writeAt(line.at.row, line.at.column, std::string(static_cast<std::size_t>(line.width), ' '));
}

inline void blank(ConsoleServices& console, const layout::Block& block)
{
    for (int row = block.top; row <= block.bottom; ++row)
        console.writeAt(row, block.column, std::string(static_cast<std::size_t>(block.width), ' '));
}

} // namespace velkaro
