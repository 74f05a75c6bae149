#pragma once
// The console services: the one door between the program and the machine.
// Screen operations go to the screen model; keys, printer, clock and files go
// to the edges handed in, so a headless console can stand in for all of them.

#include "console/clock.hpp"
#include "console/data_files.hpp"
#include "console/line_printer.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

namespace velkaro {

struct ConsoleEdges {
    Terminal& terminal;
    PrinterPort& printerPort;
    FileSystem& fileSystem;
    Clock& clock;
};

class ConsoleServices {
public:
    static constexpr std::size_t longestEntryLine = 255;

    explicit ConsoleServices(ConsoleEdges edges);

    // Screen
    void setScreenMode() { screen_.setMode(); }
    void setPalette(int attribute, int red, int green, int blue) { screen_.setPalette(attribute, red, green, blue); }
    void setPalette(int attribute, Rgb colour) { setPalette(attribute, colour.red, colour.green, colour.blue); }
    void setColour(int attribute) { screen_.setColour(attribute); }
    void clearScreen() { screen_.clear(); }
    void setTextWindow(int top, int bottom) { screen_.setTextWindow(top, bottom); }
    void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
    void writeText(std::string_view text, bool endLine = true) { screen_.writeText(text, endLine); }
    void writeNumbers(std::string_view numberTemplate, std::initializer_list<float> values, bool endLine = true);
    // Writes text at a position, ending the line: the commonest pair of calls.
    void writeAt(int row, int column, std::string_view text);
    void writeNumbersAt(int row, int column, std::string_view numberTemplate, std::initializer_list<float> values);
    const Screen& screen() const { return screen_; }

    // Keyboard
    KeyString pollKey();
    // The next key string, waiting for it without using the processor. The
    // key loops use this where they would poll again on an empty key string.
    KeyString nextKey();
    void waitForKey();
    float readNumber(std::string_view prompt);

    // Line printer
    void printText(std::string_view text, bool endLine = true) { printer_.printText(text, endLine); }
    void printNumbers(std::string_view numberTemplate, std::initializer_list<float> values, bool endLine = true);
    void printTab(int column) { printer_.printTab(column); }

    // Clock
    std::string dateText();
    std::string timeText();

    // Data files
    DataFiles& files() { return files_; }

    // Abandons every open file (a file being written leaves the old one) and
    // ends the run with exit status 0.
    [[noreturn]] void endRun();

private:
    [[noreturn]] void breakNumberEntry();
    std::string readEntryLine();

    Terminal& terminal_;
    Clock& clock_;
    Screen screen_;
    LinePrinter printer_;
    DataFiles files_;
};

} // namespace velkaro
