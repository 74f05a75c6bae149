#include "support/program_driver.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

const std::string emptyTexts = ",\"\",\"\",\"\",\"\"\r\n";

// Loads a file's bytes through a whole start-up and gives back what was read.
DesignValues load(const std::string& bytes)
{
    ProgramDriver d;
    d.headless.files.files["padro.dat"] = bytes;
    d.run();
    return d.session.design;
}

} // namespace

TEST(StateFile, FirstStartThenF7WritesTheStartValues)
{
    ProgramDriver d;
    d.type(keys::f7);
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.headless.files.files["padro.dat"], "50,50,.01,0,0,0,0,0,0,0" + emptyTexts);
}

TEST(StateFile, SavesEveryValueInTheGeneralNumberFormat)
{
    ProgramDriver d;
    d.headless.files.files["padro.dat"] = "1,2,10,0,100,50,80.5,.5,12345678,-3" + emptyTexts;
    d.type("A");
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.headless.files.files["padro.dat"], "50,50,10,0,100,50,80.5,.5,1.234568E+07,-3" + emptyTexts);
}

TEST(StateFile, ReadsBackWhatItWrote)
{
    ProgramDriver d;
    d.headless.files.files["padro.dat"] =
        "1,2,3.25,-7,1e-7,0.00000015,1234567,99999,1/3,.3333333,\"a\",\"b c\",\"\",\"d,e\"\r\n";
    d.type(keys::f7);
    d.run();
    const std::string saved = d.headless.files.files["padro.dat"];
    EXPECT_EQ(saved, "50,50,3.25,-7,.0000001,1.5E-07,1234567,99999,1,.3333333,\"a\",\"b c\",\"\",\"d,e\"\r\n");
    const DesignValues again = load(saved);
    EXPECT_EQ(again.L, 3.25f);
    EXPECT_EQ(again.Rt1, 1e-7f);
    EXPECT_EQ(again.Rt2, 1.5e-7f);
    EXPECT_EQ(again.Rp3, 0.3333333f);
    EXPECT_EQ(again.spareTexts[3], "d,e");
}

TEST(StateFile, TerminationsInTheFileNeverReachTheScreen)
{
    ProgramDriver d;
    d.headless.files.files["padro.dat"] = "12,34,10,0,0,0,0,0,0,0" + emptyTexts;
    d.run();
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(6, 24, 19), "  Ro2 =  50.0 ohm  ");
    EXPECT_EQ(d.text(8, 13, 17), "   L = 10.00 dB  ");
}

struct LoadCase {
    const char* name;
    std::string bytes;
    float L, spare, Rt1, Rp3;
    std::string text1, text4;
    friend std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.name; }
};

class StateFileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(StateFileLoad, StoresEachItemAsSoonAsItIsRead)
{
    const LoadCase& c = GetParam();
    const DesignValues v = load(c.bytes);
    EXPECT_EQ(v.L, c.L == 0 ? 0.01f : c.L) << "a loss of 0 becomes 0.01 on the screen";
    EXPECT_EQ(v.spareValue, c.spare);
    EXPECT_EQ(v.Rt1, c.Rt1);
    EXPECT_EQ(v.Rp3, c.Rp3);
    EXPECT_EQ(v.spareTexts[0], c.text1);
    EXPECT_EQ(v.spareTexts[3], c.text4);
}

INSTANTIATE_TEST_SUITE_P(StateFile, StateFileLoad,
    ::testing::Values(LoadCase{"OnlyTwoNumbers", "12,34\r\n", 0, 0, 0, 0, "", ""},
        LoadCase{"EmptyFile", "", 0, 0, 0, 0, "", ""},
        LoadCase{
            "BlanksAndALineEndSeparate", "1 2 3 4 5 6 7 8 9 10\r\n\"a\",\"b\",\"c\",\"d\"\r\n", 3, 4, 5, 10, "a", "d"},
        LoadCase{
            "LeadingNumberOfAnItemIsTaken", "1,2,12abc,abc,1e3,0,0,0,0,1D3,x,y,z,w\r\n", 12, 0, 1000, 1000, "x", "w"},
        LoadCase{"NumberTooLargeFaultsAtItsItem", "1,2,5,1E+39,7,0,0,0,0,0" + emptyTexts, 5, 0, 0, 0, "", ""},
        LoadCase{"UnquotedTextIsTrimmed", "1,2,3,4,5,6,7,8,9,10,  word  ,b,c,d\r\n", 3, 4, 5, 10, "word", "d"},
        LoadCase{"EndOfFileMarkEndsTheData", "1,2,3,4,5\x1a,6,7,8,9,10" + emptyTexts, 3, 4, 5, 0, "", ""},
        LoadCase{"LineFeedAloneDoesNotEndANumber", "1,2,3\n4,5,6,7,8,9,10" + emptyTexts, 3, 5, 6, 0, "", ""},
        LoadCase{
            "WhateverFollowsTheLastItemIsNeverRead", "1,2,3,4,5,6,7,8,9,10,a,b,c,d,junk,\"\r\n", 3, 4, 5, 10, "a", "d"},
        LoadCase{"UnclosedQuoteRunsToTheEnd", "1,2,3,4,5,6,7,8,9,10,\"never closed", 3, 4, 5, 10, "never closed", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StateFile, ALongTextItemIsCut)
{
    const DesignValues v = load("1,2,3,4,5,6,7,8,9,10,\"" + std::string(40000, 'x') + "\",b,c,d\r\n");
    EXPECT_EQ(v.spareTexts[0].size(), 32767u);
    EXPECT_EQ(v.spareTexts[3], "d");
}

// The longest line the format holds: ten numbers and four quoted texts, each
// of the longest text an item keeps.
std::string longestLine(std::size_t leadingBlanks)
{
    const std::string number = std::string(DataFiles::longestText - 1, '0') + "7";
    const std::string text = '"' + std::string(DataFiles::longestText, 'x') + '"';
    std::string line(leadingBlanks, ' ');
    for (int item = 0; item < 10; ++item)
        line += number + ",";
    for (int item = 0; item < 4; ++item)
        line += text + (item < 3 ? "," : "\r\n");
    return line;
}

TEST(StateFile, TheLongestLineTheFormatHoldsIsReadWhole)
{
    const std::string line = longestLine(0);
    ASSERT_EQ(line.size(), DataFiles::longestLine);
    const DesignValues v = load(line);
    EXPECT_EQ(v.Rp3, 7.0f);
    EXPECT_EQ(v.spareTexts[3], std::string(DataFiles::longestText, 'x'));
}

TEST(StateFile, AFileIsReadNoFurtherThanTheLongestLine)
{
    // Four blanks more push the line end, the closing quote and one x past it.
    const DesignValues v = load(longestLine(4) + "junk that is never read");
    EXPECT_EQ(v.Rp3, 7.0f);
    EXPECT_EQ(v.spareTexts[3], std::string(DataFiles::longestText - 1, 'x')) << "the data ends inside the last text";
}

TEST(StateFile, AFailedSaveKeepsThePreviousFileAndGoesToTheFaultReEntryPoint)
{
    ProgramDriver d;
    const std::string previous = "1,2,10,0,0,0,0,0,0,0" + emptyTexts;
    d.headless.files.files["padro.dat"] = previous;
    d.headless.files.failWritesAfter = 10;
    d.enter("1", "75");
    d.type(keys::f7);
    d.type("1"); // the synthesis level is active again
    EXPECT_EQ(d.run(), std::nullopt) << "the run does not end";
    EXPECT_EQ(d.headless.files.files["padro.dat"], previous);
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(12, 5, 16), "  Ro1 / ohm : ? ");
}

TEST(StateFile, F7AgainAfterAFailedSaveSaves)
{
    ProgramDriver d;
    d.headless.files.failWritesAfter = 0;
    d.type(keys::f7);
    d.run();
    d.headless.files.failWritesAfter.reset();
    d.type(keys::f7);
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.headless.files.files.count("padro.dat"), 1u);
}
