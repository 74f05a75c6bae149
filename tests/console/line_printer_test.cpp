/*
 * Checks the exact bytes a LinePrinter sends to a captured port. The printer remembers its column
 * between calls, so clearing port.bytes empties the record but leaves the column where it was.
 * Text is checked against the rest of the line first and is followed by a line end unless the
 * second argument is false.
 */
#include "console/fault.hpp"
#include "console/line_printer.hpp"
#include "support/headless_console.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

TEST(LinePrinter, EndsLinesWithCarriageReturnAndLineFeed)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    printer.printText("ab", false);
    printer.printText("c");
    printer.printText("");
    EXPECT_EQ(port.bytes, "abc\r\n\r\n");
}

// The first CR LF comes from filling column 80, the second from printText itself, which leaves a
// blank line.
TEST(LinePrinter, TheEightiethCharacterEndsTheLineByItself)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    printer.printText(std::string(80, 'x'));
    EXPECT_EQ(port.bytes, std::string(80, 'x') + "\r\n\r\n");
    port.bytes.clear();
    printer.printText(std::string(79, 'y'), false);
    printer.printText("z"); // fits the last column, and the line end follows at once
    EXPECT_EQ(port.bytes, std::string(79, 'y') + "z\r\n\r\n");
}

// 70 + 11 = 81 characters, one more than the line holds, so the line end goes out first.
TEST(LinePrinter, TextThatDoesNotFitTheRestOfTheLineStartsANewOne)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    printer.printText(std::string(70, 'a'), false);
    printer.printText(std::string(11, 'b'), false);
    EXPECT_EQ(port.bytes, std::string(70, 'a') + "\r\n" + std::string(11, 'b'));
}

TEST(LinePrinter, NumbersGoThroughTheirTemplateWithoutTheFitCheck)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    printer.printText(std::string(70, 'a'), false);
    const float value = 5;
    printer.printNumbers(" ###.#", std::span<const float>(&value, 1), false);
    EXPECT_EQ(port.bytes, std::string(70, 'a') + "   5.0");
}

// A tab to column 10 sends nine blanks from column 1, and four after "12345". From column 13 it
// must end the line first.
TEST(LinePrinter, TabSendsBlanksUpToTheColumnOrEndsALineThatIsPastIt)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    printer.printTab(10);
    EXPECT_EQ(port.bytes, std::string(9, ' '));
    port.bytes.clear();
    printer.printText("abc", false); // now at column 13
    printer.printTab(10);
    EXPECT_EQ(port.bytes, "abc\r\n" + std::string(9, ' '));
    port.bytes.clear();
    LinePrinter fresh(port);
    fresh.printText("12345", false);
    fresh.printTab(10);
    EXPECT_EQ(port.bytes, "12345    ");
}

// Three characters reached the paper, so the column is 4 and the tab needs six blanks. Counting
// the whole string would have placed it wrongly.
TEST(LinePrinter, AFaultStopsAtTheCharacterThatFailedAndTheColumnFollowsThePaper)
{
    CapturedPrinter port;
    LinePrinter printer(port);
    port.failAfter = 3;
    EXPECT_THROW(printer.printText("abcdef"), Fault);
    EXPECT_EQ(port.bytes, "abc");
    port.failAfter.reset();
    printer.printTab(10);
    EXPECT_EQ(port.bytes, "abc" + std::string(6, ' '));
}
