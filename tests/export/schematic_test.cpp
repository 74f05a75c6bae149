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

} // namespace

TEST(SvgSchematic, EscapesTheCommandLineItQuotes)
{
    const std::string svg =
        svgSchematic(designed(rf::PadType::T, 50, 50, 10), {"velkaro", "1", "velkaro design --svg 'a<b&c>\".svg'"});
    EXPECT_NE(
        svg.find("<metadata>Written by velkaro 1 from: velkaro design --svg 'a&lt;b&amp;c&gt;&quot;.svg'</metadata>"),
        std::string::npos)
        << svg;
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
}

TEST(SvgSchematic, IsAsWideAsAnA4PageInsideItsMargins)
{
    const std::string svg = svgSchematic(designed(rf::PadType::Pi, 75, 50, 10), {"velkaro", "1", "velkaro"});
    EXPECT_NE(svg.find("width=\"170mm\""), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 680 "), std::string::npos);
}

TEST(SvgSchematic, ShowsAShortAndAnOpenArmInWords)
{
    const rf::Pad pad = rf::makePad(rf::PadType::T, 50, 50, {0, 10, rf::open}).value();
    const std::string svg = svgSchematic(exportedPad("x", pad, rf::analyse(pad).value()), {"velkaro", "1", "velkaro"});
    EXPECT_NE(svg.find(">short</text>"), std::string::npos);
    EXPECT_NE(svg.find(">open</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10 Ω</text>"), std::string::npos);
}

TEST(SvgSchematic, AnArmBuiltAsAPairShowsBothParts)
{
    ExportedPad pad = designed(rf::PadType::T, 50, 50, 10);
    pad.arms[2] = rf::ArmBuild{rf::Connection::Parallel, 1500, 36.5};
    pad.arms[0] = rf::ArmBuild{rf::Connection::Series, 24.9, 1.1};
    const std::string svg = svgSchematic(pad, {"velkaro", "1", "velkaro"});
    EXPECT_NE(svg.find(">1.5 kΩ ∥ 36.5 Ω</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">24.9 Ω + 1.1 Ω</text>"), std::string::npos) << svg;
}
