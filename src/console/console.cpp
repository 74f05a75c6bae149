/*
 * Turns the program's console calls into changes of a screen model and requests to the terminal,
 * printer, clock and files. Writing changes only the model; the terminal is shown it when the code
 * is about to wait for a key or pauses after a break. Number entry loops over whole lines, each
 * built key by key, until one reads as a number. A break or the end of the run abandons the open
 * files and leaves by throwing RunEnded.
 */
#include "console/console.hpp"

#include "console/fault.hpp"
#include "console/number_syntax.hpp"
#include "console/number_template.hpp"

#include <csignal>
#include <cstdio>
#include <vector>

namespace velkaro {

namespace {

constexpr auto pauseAfterBreak = std::chrono::milliseconds(700);

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// The cast matters where char is signed: a byte of 128 or more would otherwise be negative and be
// refused.
bool isTypable(const KeyString& key) { return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32; }

} // namespace

ConsoleServices::ConsoleServices(ConsoleEdges edges)
    : terminal_(edges.terminal),
      clock_(edges.clock),
      printer_(edges.printerPort),
      files_(edges.fileSystem)
{
}

void ConsoleServices::writeNumbers(std::string_view numberTemplate, std::initializer_list<float> values, bool endLine)
{
    screen_.writeUnchecked(formatThroughTemplate(numberTemplate, std::vector<float>(values)), endLine);
}

void ConsoleServices::writeAt(int row, int column, std::string_view text)
{
    moveCursor(row, column);
    writeText(text);
}

void ConsoleServices::writeNumbersAt(
    int row, int column, std::string_view numberTemplate, std::initializer_list<float> values)
{
    moveCursor(row, column);
    writeNumbers(numberTemplate, values);
}

void ConsoleServices::printNumbers(std::string_view numberTemplate, std::initializer_list<float> values, bool endLine)
{
    printer_.printNumbers(numberTemplate, std::vector<float>(values), endLine);
}

KeyString ConsoleServices::pollKey() { return terminal_.pollKey(); }

// Takes a key already waiting without drawing, so fast typing does not redraw the screen for each
// key. It presents the screen only before it has to wait.
KeyString ConsoleServices::nextKey()
{
    KeyString key = terminal_.pollKey();
    if (!key.empty())
        return key;
    terminal_.present(screen_);
    return terminal_.nextKey();
}

void ConsoleServices::waitForKey()
{
    terminal_.present(screen_);
    terminal_.waitForFreshKey();
}

float ConsoleServices::readNumber(std::string_view prompt)
{
    for (;;) {
        screen_.writeText(std::string(prompt) + "? ", false);
        const std::string line = readEntryLine();
        screen_.lineEnd();
        // The qualifier picks the free function that parses a line; without it the name would mean
        // the member that reads the keys.
        const EntryReading reading = velkaro::readEntryLine(line);
        if (reading.verdict == EntryVerdict::Number)
            return reading.value;
        // An overflow gets its own message on an extra line, then falls through to the same
        // request to start again.
        if (reading.verdict == EntryVerdict::Overflow) {
            screen_.lineEnd();
            screen_.writeText("Overflow", false);
        }
        screen_.lineEnd();
        screen_.writeText("Redo from start", false);
        screen_.lineEnd();
    }
}

std::string ConsoleServices::readEntryLine()
{
    // Hides the cursor again in its destructor, so it goes off on a normal return and also when a
    // break or a signal leaves by exception.
    struct VisibleCursor {
        explicit VisibleCursor(Screen& screen) : screen(screen) { screen.setCursorVisible(true); }
        ~VisibleCursor() { screen.setCursorVisible(false); }
        Screen& screen;
    } visibleCursor(screen_);
    std::string line;
    for (;;) {
        KeyString key;
        try {
            key = nextKey();
        } catch (const LeaveRequested& leave) {
            // An interrupt signal acts as the break key does; other requests to leave pass through
            // unchanged.
            if (leave.signalNumber == SIGINT)
                breakNumberEntry();
            throw;
        }
        if (key == keys::enter)
            return line;
        if (key == keys::breakKey)
            breakNumberEntry();
        if (key == keys::backspace) {
            if (!line.empty()) {
                line.pop_back();
                screen_.eraseBackward();
            }
        } else if (key == keys::escape) {
            // Erases one character on the screen for each one dropped, keeping the line and the
            // screen in step.
            for (; !line.empty(); line.pop_back())
                screen_.eraseBackward();
        } else if (isTypable(key) && line.size() < longestEntryLine) {
            line += key;
            screen_.putCharacter(static_cast<std::uint8_t>(key[0]));
        }
    }
}

// The files are abandoned before the pause, so nothing is left open while it waits. Keys typed
// during the pause are discarded, or one of them would dismiss the message before it could be
// read.
void ConsoleServices::breakNumberEntry()
{
    screen_.writeText("*Break*", false);
    files_.abandonAll();
    screen_.lineEnd();
    screen_.writeText("Hit any key to return to system", false);
    terminal_.present(screen_);
    terminal_.pause(pauseAfterBreak);
    terminal_.discardWaitingKeys();
    terminal_.nextKey();
    throw RunEnded{0};
}

std::string ConsoleServices::dateText()
{
    const ClockReading now = clock_.now();
    char text[16];
    // The remainders hold the fields to their widths, so the ten characters fit the buffer.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100, now.year % 10000);
    return text;
}

std::string ConsoleServices::timeText()
{
    const ClockReading now = clock_.now();
    // Rounds to the nearest second and carries upward before reducing: 23:59:59 and 50 hundredths
    // gives 00:00:00. The date is not moved on by this carry.
    int second = now.second + (now.hundredths >= 50 ? 1 : 0);
    int minute = now.minute + second / 60;
    int hour = (now.hour + minute / 60) % 24;
    second %= 60;
    minute %= 60;
    return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

void ConsoleServices::endRun()
{
    files_.abandonAll();
    throw RunEnded{0};
}

} // namespace velkaro
