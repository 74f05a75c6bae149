/*
 * Checks how one output path serves several pads: padLabels gives each pad a distinct label and
 * fileForPad works that label into the path.
 */
#include "export/file_names.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::exports;

TEST(PadLabels, TheTypeAloneWhenEachTypeComesOnce)
{
    EXPECT_EQ(padLabels({rf::PadType::T, rf::PadType::Pi}), (std::vector<std::string>{"t", "pi"}));
    EXPECT_EQ(padLabels({rf::PadType::BridgedT}), std::vector<std::string>{"bridged-t"});
}

TEST(PadLabels, TheTypeAndItsPlaceWhenATypeComesTwice)
{
    // The number is the pad's place in the whole list, not a count per type, so the second T is
    // t-3.
    EXPECT_EQ(padLabels({rf::PadType::T, rf::PadType::Pi, rf::PadType::T, rf::PadType::Pi}),
        (std::vector<std::string>{"t-1", "pi-2", "t-3", "pi-4"}));
}

TEST(FileForPad, OnePadGoesToTheFileNamed) { EXPECT_EQ(fileForPad("pad.s2p", "t", 1), "pad.s2p"); }

TEST(FileForPad, SeveralPadsEachGetTheirLabelBeforeTheExtension)
{
    EXPECT_EQ(fileForPad("pad.s2p", "pi", 2), "pad-pi.s2p");
    EXPECT_EQ(fileForPad("out/v1.2/pad.svg", "t-3", 4), "out/v1.2/pad-t-3.svg");
    // A dot in a directory name starts no extension, and neither does the leading dot of .s2p, so
    // both labels go at the end.
    EXPECT_EQ(fileForPad("out.d/pad", "t", 2), "out.d/pad-t");
    EXPECT_EQ(fileForPad(".s2p", "t", 2), ".s2p-t");
}
