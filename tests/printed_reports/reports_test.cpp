/*
 * Compares the printed reports byte for byte with the expected text, including blanks, line ends
 * and the % that marks a number too wide for its field. Some tests call a print function directly
 * on a headless console. Others queue keys on a program driver, run it, and then read what was
 * printed or what stands on the screen, so all typing and any printer limit must come before the
 * run. Setting failAfter makes the printer fail after that many bytes, which shows how the column
 * and the screen recover from a fault.
 */
#include "support/program_driver.hpp"

#include "printed_reports/analysis_reports.hpp"
#include "printed_reports/report_heading.hpp"
#include "printed_reports/synthesis_report.hpp"

#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

// Each line gets its own CR LF, so an empty string stands for a blank line: {"a", ""} becomes
// "a\r\n\r\n".
std::string lines(std::initializer_list<std::string> printed)
{
    std::string bytes;
    for (const std::string& line : printed)
        bytes += line + "\r\n";
    return bytes;
}

// 79 dashes stay one short of the 80 characters at which the printer ends a line by itself. With
// its line end the rule is 81 bytes.
const std::string rule(79, '-');
const std::string nine(9, ' ');

} // namespace

TEST(ReportHeading, PrintsTitleUnderlineAndYearMonthDayWithTheTime)
{
    HeadlessConsole h;
    // Single-digit month, day, hour, minute and second show that each is padded with a zero.
    h.clock.reading = {2026, 7, 3, 8, 5, 9, 0};
    printReportHeading(h.console);
    EXPECT_EQ(h.printer.bytes,
        lines({nine + "Resistive attenuator design ", nine + std::string(39, '-'), "",
            nine + "Date: 2026-07-03         Time: 08:05:09", ""}));
}

TEST(ReportHeading, AfterALineCutOffByAFaultTheTabFollowsItsRule)
{
    HeadlessConsole h;
    h.printer.failAfter = 12; // the heading stops inside its first line
    EXPECT_THROW(printReportHeading(h.console), Fault);
    h.printer.failAfter.reset();
    // Emptying the recorded bytes leaves the console's idea of the print column alone. The second
    // heading therefore starts from where the fault stopped the first.
    h.printer.bytes.clear();
    printReportHeading(h.console);
    // The 12 bytes were nine blanks and "Res", which is past column 10. The tab to column 10 then
    // needs a new line, giving 2 bytes of line end, 9 blanks and 4 letters.
    EXPECT_EQ(h.printer.bytes.substr(0, 2 + 9 + 4), "\r\n" + nine + "Resi") << "past column 10: a line end first";

    HeadlessConsole short_;
    // Five blanks were printed before the fault, so four more reach column 10 and no line end is
    // needed.
    short_.printer.failAfter = 5;
    EXPECT_THROW(printReportHeading(short_.console), Fault);
    short_.printer.failAfter.reset();
    short_.printer.bytes.clear();
    printReportHeading(short_.console);
    EXPECT_EQ(short_.printer.bytes.substr(0, 8), "    Resi") << "only the blanks up to column 10";
}

TEST(SynthesisReport, FiftyOhmsTenDecibels)
{
    ProgramDriver d;
    d.enter("l", "10");
    d.type(keys::f6);
    d.run();
    // With 10 dB the voltage ratio is K = 3.1623. The T has R1 = 50 (K - 1) / (K + 1) = 25.97 and
    // R3 = 100 K / (K * K - 1) = 35.14. The Pi has R1 = 50 (K + 1) / (K - 1) = 96.25 and R3 = 50
    // (K * K - 1) / (2 K) = 71.15.
    EXPECT_EQ(d.printed(),
        lines({rule, "", nine + "Attenuator synthesis for L =   10.00 dB", "", nine + "T-circuit:", "",
            "                     R1 =  25.97 ohm           R2 =  25.97 ohm         ", "",
            nine + "Ro1 =  50.00 ohm          R3 =  35.14 ohm         Ro2 =  50.00 ohm ", "", "",
            nine + "Pi-circuit:", "", nine + "Ro1 =  50.00 ohm          R3 =  71.15 ohm         Ro2 =  50.00 ohm ", "",
            "                     R1 =  96.25 ohm           R2 =  96.25 ohm         ", "", ""}));
}

TEST(SynthesisReport, OverflowingFieldsAreWidenedAndALineReaching80CharactersIsEnded)
{
    HeadlessConsole h;
    DesignValues design;
    design.Ro1 = 12345.678f;
    design.Ro2 = -5;
    design.L = 123456;
    SynthesisResults results{-1234.5f, 10000, 0, 0, 0, 0};
    printSynthesisReport(h.console, design, results);
    const std::string& bytes = h.printer.bytes;
    // The loss has room for 8 characters and 123456.00 needs 9, so it is printed in full behind a
    // %, which pushes the rest of the line to the right.
    EXPECT_NE(bytes.find(nine + "Attenuator synthesis for L =%123456.00 dB\r\n"), std::string::npos);
    // Resistors have room for 7 characters. Both -1234.50, whose sign counts, and 10000.00 need 8.
    EXPECT_NE(bytes.find("R1 =%-1234.50 ohm           R2 =%10000.00 ohm  "), std::string::npos);
    // The terminations line grows to 78 characters: %12345.68 and -5.00 fit their room.
    EXPECT_NE(bytes.find(nine + "Ro1 =%12345.68 ohm          R3 =   0.00 ohm         Ro2 =  -5.00 ohm \r\n"),
        std::string::npos);
}

TEST(SynthesisReport, ALineOfEightyCharactersIsEndedByThePrinter)
{
    HeadlessConsole h;
    DesignValues design;
    design.Ro1 = 123456.78f;
    // A float near this size moves in steps of 0.125, so 1234567.8 is held as 1234567.75, and that
    // is what the report prints.
    design.Ro2 = 1234567.8f;
    SynthesisResults results{};
    results.Rt3 = 12345;
    printSynthesisReport(h.console, design, results);
    const std::string expected = nine + "Ro1 =%123456.78 ohm          R3 =%12345.00 ohm         Ro2 =%1234567.75";
    ASSERT_EQ(expected.size(), 80u);
    // The printer ends the line after the 80th character, so the remaining " ohm " lands on a line
    // of its own before the report's own line end.
    EXPECT_NE(h.printer.bytes.find(expected + "\r\n ohm \r\n"), std::string::npos);
}

TEST(AnalysisReports, TReportOfTheWorkedExample)
{
    ProgramDriver d;
    // The record starts with both terminations and the loss. Its fifth to seventh fields appear in
    // the report as R1, R2 and R3 of the T.
    d.headless.files.files["padro.dat"] = "50,50,10,0,25.97,25.97,35.14,0,0,0,\"\",\"\",\"\",\"\"\r\n";
    d.type(keys::tab);
    d.type("t");
    d.type("@"); // acts as F6
    d.run();
    // The arms are printed with one decimal but calculated with two. From 25.97 and 35.14 the port
    // resistance is 49.9965 ohm, so the return loss is a finite 89.1 dB although Ri1 prints as
    // 50.0.
    EXPECT_EQ(d.printed(),
        lines({rule, "", nine + "Attenuator analysis for a T-type resistor network:", "", "",
            "                      R1 =  26.0 ohm           R2 =  26.0 ohm         ", "",
            nine + "Ro1 =  50.0 ohm           R3 =  35.1 ohm          Ro2 =  50.0 ohm ", "",
            nine + "RL1 = 89.1 dB                                     RL2 = 89.1 dB ",
            nine + "Ri1 = 50.0 ohm                                    Ri2 = 50.0 ohm", "",
            nine + "Calculated loss:          L =  10.00 dB ", ""}));
}

TEST(AnalysisReports, PiReportPrintsTheLossEvenWhereTheScreenShowsStars)
{
    ProgramDriver d;
    d.type(keys::tab);
    d.type("p"); // all arms 0: about 177.5 dB
    d.type(keys::f6);
    d.type("?"); // acts as F5
    d.run();
    const std::string printed = d.printed();
    // 81 bytes are the rule with its line end, 2 the blank line, and 62 the title: 9 blanks, 51
    // characters and a line end.
    EXPECT_EQ(printed.substr(0, 81 + 2 + 62),
        lines({rule, "", nine + "Attenuator analysis for a Pi-type resistor network:"}));
    EXPECT_NE(printed.find(nine +
                  "Ro1 =  50.0 ohm           R3 =   0.0 ohm          Ro2 =  50.0 ohm \r\n\r\n"
                  "              ->      R1 =   0.0 ohm           R2 =   0.0 ohm    <-   \r\n"),
        std::string::npos);
    EXPECT_NE(printed.find(nine + "Calculated loss:          L = 177.5"), std::string::npos);
    EXPECT_NE(printed.find("Date: 2026-07-03"), std::string::npos) << "the heading followed";
}

TEST(AnalysisReports, PortResistancesOf1000OhmOrMoreOverflowTheirField)
{
    HeadlessConsole h;
    AnalysisResults results{1000, 999.94f, 0, 0, 0};
    printTAnalysisReport(h.console, AnalysedNetwork{50, 50, 1, 2, 3, results});
    // The port field holds 5 characters. 1000.0 needs 6 and gets the %, while 999.94 rounds to
    // 999.9 and just fits.
    EXPECT_NE(h.printer.bytes.find(nine + "Ri1 =%1000.0 ohm                                    Ri2 =999.9 ohm\r\n"),
        std::string::npos);
}

TEST(Printing, FaultsRebuildTheScreenAtTheSynthesisLevelAndALaterPrintSucceeds)
{
    ProgramDriver d;
    // With 0 the printer fails on its first byte, so both prints below end in a fault and nothing
    // is recorded.
    d.headless.printer.failAfter = 0;
    d.enter("1", "75");
    d.type(keys::f5);
    d.enter("1", "80");
    d.type(keys::f6);
    d.type("M"); // right arrow: the synthesis level is active after two faults
    d.run();
    EXPECT_EQ(d.printed(), "");
    // Ro1 shows 50.0 although 75 and then 80 were entered: after a fault the screen is rebuilt
    // with the starting values.
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
    EXPECT_EQ(d.text(6, 47, 34), "Choose  T or Pi  or  <- synt.:    ");

    ProgramDriver later;
    later.headless.printer.failAfter = 30;
    later.type(keys::f6);
    later.type(keys::f5);
    later.run();
    EXPECT_EQ(later.printed().size(), 30u);
    EXPECT_EQ(later.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
}

TEST(Printing, AFaultInsideAnAnalysisLeavesIt)
{
    ProgramDriver d;
    d.headless.printer.failAfter = 0;
    d.enter("1", "75");
    d.type(keys::tab);
    d.type("t");
    d.type(keys::f6);
    d.run();
    // These are rows of the synthesis screen, so the fault has closed the T analysis as well, and
    // the entered 75 is gone.
    EXPECT_EQ(d.text(5, 5, 36), " -----------------------------------");
    EXPECT_EQ(d.text(6, 5, 19), "  Ro1 =  50.0 ohm  ");
}
