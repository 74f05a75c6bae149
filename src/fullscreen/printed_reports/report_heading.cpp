/*
 * Prints the title, its underline and one line with the date and time. That line is put together
 * from pieces: passing false to printText keeps it open, and the time, printed without it, ends
 * it.
 */
#include "printed_reports/report_heading.hpp"

#include <string>

namespace velkaro {

void printReportHeading(ConsoleServices& console)
{
    console.printTab(10);
    console.printText("Resistive attenuator design ");
    console.printTab(10);
    console.printText("---------------------------------------");
    // The date text is month-day-year; the heading prints year-month-day.
    const std::string date = console.dateText();
    // The offsets 6, 0 and 3 step over the hyphens at 2 and 5. A date text of fewer than six
    // characters would make substr throw std::out_of_range.
    const std::string year = date.substr(6, 4);
    const std::string month = date.substr(0, 2);
    const std::string day = date.substr(3, 2);
    console.printText("");
    console.printTab(10);
    console.printText("Date: ", false);
    console.printText(year, false);
    console.printText("-", false);
    console.printText(month, false);
    console.printText("-", false);
    console.printText(day, false);
    console.printText("         Time: ", false);
    console.printText(console.timeText());
    console.printText("");
}

} // namespace velkaro
