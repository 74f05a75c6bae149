#include "console/line_printer.hpp"

#include "console/number_template.hpp"

namespace velkaro {

void LinePrinter::printText(std::string_view text, bool endLine)
{
    const auto columnsLeft = static_cast<std::size_t>(width - printed_);
    if (text.size() > columnsLeft && printed_ != 0)
        lineEnd();
    printUnchecked(text, endLine);
}

void LinePrinter::printNumbers(std::string_view numberTemplate, std::span<const float> values, bool endLine)
{
    printUnchecked(formatThroughTemplate(numberTemplate, values), endLine);
}

void LinePrinter::printTab(int column)
{
    if (nextColumn() > column)
        lineEnd();
    while (nextColumn() < column)
        printCharacter(' ');
}

void LinePrinter::lineEnd()
{
    port_.deliver('\r');
    port_.deliver('\n');
    printed_ = 0;
}

void LinePrinter::printUnchecked(std::string_view text, bool endLine)
{
    for (char c : text)
        printCharacter(static_cast<unsigned char>(c));
    if (endLine)
        lineEnd();
}

void LinePrinter::printCharacter(unsigned char c)
{
    port_.deliver(c);
    // Only a character delivered moves the column, so a line cut off by a
    // fault leaves the counter where the paper is.
    ++printed_;
    if (printed_ == width)
        lineEnd();
}

} // namespace velkaro
