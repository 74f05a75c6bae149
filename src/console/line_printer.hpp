#pragma once
// The line printer: 80 columns, its own column counter, lines ended by CR LF,
// each character delivered at once so that nothing printed is lost to a later
// fault.

#include "console/printer_port.hpp"

#include <span>
#include <string_view>

namespace velkaro {

class LinePrinter {
public:
    static constexpr int width = 80;

    explicit LinePrinter(PrinterPort& port) : port_(port) {}

    void printText(std::string_view text, bool endLine = true);
    void printNumbers(std::string_view numberTemplate, std::span<const float> values, bool endLine = true);
    // Blanks up to column n (a line end first when the line is already past it).
    void printTab(int column);
    void lineEnd();

    // The column the next character prints in, counting from 1.
    int nextColumn() const { return printed_ + 1; }

private:
    void printCharacter(unsigned char c);
    void printUnchecked(std::string_view text, bool endLine);

    PrinterPort& port_;
    int printed_ = 0; // characters on the current line
};

} // namespace velkaro
