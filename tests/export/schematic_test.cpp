/*
 * Checks the SVG schematic by searching its text. Pads are designed for a loss or made from given
 * arm values, analysed, wrapped by exportedPad and drawn by svgSchematic. The tests then look for
 * the labels, the page size and the escaped command line, and count resistor bodies by the shape
 * of their paths, so a change to how a resistor is drawn also affects zigzags.
 */
#include "export/schematic.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::exports;

namespace {

ExportedPad designed(rf::PadType type, double ro1, double ro2, double lossDb)
{
    const rf::Pad pad = rf::designPad(type, ro1, ro2, lossDb).value();
    return exportedPad("x", pad, rf::analyse(pad).value(), lossDb);
}

// How many resistor bodies the drawing has: the paths that zigzag.
std::size_t zigzags(const std::string& svg)
{
    // A path counts as a resistor only with more than this many line steps, so plain wires with
    // few corners are left out.
    constexpr std::size_t stepsOfAZigzag = 6;
    std::size_t count = 0;
    for (std::size_t at = svg.find("<path d=\""); at != std::string::npos; at = svg.find("<path d=\"", at + 1)) {
        // The opening text of the path is 9 characters long, so the search for the closing quote
        // starts just after the opening one.
        const std::string path = svg.substr(at, svg.find('"', at + 9) - at);
        std::size_t steps = 0;
        for (std::size_t l = path.find(" L"); l != std::string::npos; l = path.find(" L", l + 1))
            ++steps;
        // The comparison adds 1 when true and 0 when false.
        count += steps > stepsOfAZigzag;
    }
    return count;
}

} // namespace

TEST(SvgSchematic, EscapesTheCommandLineItQuotes)
{
    const std::string svg =
        svgSchematic(designed(rf::PadType::T, 50, 50, 10), {"velkaro", "1", "velkaro design --svg 'a<b&c>\".svg'"});
    EXPECT_NE(
        svg.find("<metadata>Written by velkaro 1 from: velkaro design --svg 'a&lt;b&amp;c&gt;&quot;.svg'</metadata>"),
        std::string::npos)
        << svg;
    // A bare less-than sign in the metadata would start a tag and break the XML.
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
}

TEST(SvgSchematic, IsAsWideAsAnA4PageInsideItsMargins)
{
    const std::string svg = svgSchematic(designed(rf::PadType::Pi, 75, 50, 10), {"velkaro", "1", "velkaro"});
    // An A4 page is 210 mm wide, so 170 mm leaves 20 mm on each side. The view box is 680 units
    // wide, which makes 4 units to the millimetre.
    EXPECT_NE(svg.find("width=\"170mm\""), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 680 "), std::string::npos);
}

TEST(SvgSchematic, ShowsAShortAndAnOpenArmInWords)
{
    // One arm of each kind: 0 ohm is a short, 10 ohm a real resistor, and the last is open.
    const rf::Pad pad = rf::makePad(rf::PadType::T, 50, 50, {0, 10, rf::open}).value();
    const std::string svg = svgSchematic(exportedPad("x", pad, rf::analyse(pad).value()), {"velkaro", "1", "velkaro"});
    EXPECT_NE(svg.find(">short</text>"), std::string::npos);
    EXPECT_NE(svg.find(">open</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10 Ω</text>"), std::string::npos);
    EXPECT_EQ(zigzags(svg), 1u) << "the short is a wire, the open arm nothing: " << svg;
}

TEST(SvgSchematic, DrawsAResistorForEveryArmThatIsOne)
{
    // The expected count is the number of arms that are neither 0 nor open: the H with 0, 0, 10,
    // 10 and an open arm draws 2.
    const struct {
        rf::PadType type;
        std::vector<double> ohms;
        std::size_t resistors;
    } cases[] = {
        {rf::PadType::T, {10, 10, 100}, 3},
        {rf::PadType::Pi, {rf::open, 100, 0}, 1},
        {rf::PadType::BridgedT, {50, 50, rf::open, 20}, 3},
        {rf::PadType::BridgedT, {50, 50, 0, 20}, 3},
        {rf::PadType::H, {0, 0, 10, 10, rf::open}, 2},
        {rf::PadType::O, {0, 100, 10, 10}, 3},
    };
    for (const auto& c : cases) {
        const rf::Pad pad = rf::makePad(c.type, 50, 50, c.ohms).value();
        const std::string svg =
            svgSchematic(exportedPad("x", pad, rf::analyse(pad).value()), {"velkaro", "1", "velkaro"});
        EXPECT_EQ(zigzags(svg), c.resistors) << rf::padTypeName(c.type);
    }
}

TEST(SvgSchematic, AnArmBuiltAsAPairShowsBothParts)
{
    ExportedPad pad = designed(rf::PadType::T, 50, 50, 10);
    // Only the build of the arm changes; the pad and its analysis stay as designed. The pairs come
    // near the ideal 10 dB values: 1500 and 36.5 ohm in parallel make about 35.6 for 35.1, and
    // 24.9 + 1.1 makes 26 for 25.97.
    pad.arms[2] = rf::ArmBuild{rf::Connection::Parallel, 1500, 36.5};
    pad.arms[0] = rf::ArmBuild{rf::Connection::Series, 24.9, 1.1};
    const std::string svg = svgSchematic(pad, {"velkaro", "1", "velkaro"});
    EXPECT_NE(svg.find(">1.5 kΩ ∥ 36.5 Ω</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">24.9 Ω + 1.1 Ω</text>"), std::string::npos) << svg;
}
