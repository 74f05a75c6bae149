#pragma once

#include "console/console.hpp"

namespace velkaro {

// F5: the title, its underline, and the date and time of printing.
void printReportHeading(ConsoleServices& console);

} // namespace velkaro
