// Number entry driven by arbitrary keys. The first bytes choose where the
// prompt starts, the text window and the prompt; the rest are keys (byte 0
// and the next byte make a key without a character). readNumber is called
// again and again until the keys run out or the break ends the run. A model
// of the line editing says which numbers must come back, and the cursor must
// stay on the screen throughout.

#include "fuzz_check.hpp"

#include "console/number_syntax.hpp"
#include "support/headless_console.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

const char* const prompts[] = {"  Ro1 / ohm : ", "  L / dB : ", "Rt1 / ohm :   ", ""};

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkCursor(const Screen& screen)
{
    FUZZ_CHECK(screen.cursorRow() >= 1 && screen.cursorRow() <= Screen::rows);
    FUZZ_CHECK(screen.cursorColumn() >= 1 && screen.cursorColumn() <= Screen::columns);
    FUZZ_CHECK(screen.cursorRow() == Screen::rows ||
        (screen.cursorRow() >= screen.windowTop() && screen.cursorRow() <= screen.windowBottom()));
}

struct Model {
    std::vector<float> numbers;
    bool broke = false;
    std::string line; // the line being typed when the keys ran out
};

Model expectedOutcome(const std::vector<KeyString>& keys)
{
    Model model;
    for (const KeyString& key : keys) {
        if (key == keys::enter) {
            const EntryReading reading = readEntryLine(model.line);
            if (reading.verdict == EntryVerdict::Number)
                model.numbers.push_back(reading.value);
            model.line.clear();
        } else if (key == keys::breakKey) {
            model.broke = true;
            return model;
        } else if (key == keys::backspace) {
            if (!model.line.empty())
                model.line.pop_back();
        } else if (key == keys::escape) {
            model.line.clear();
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
            model.line.size() < ConsoleServices::longestEntryLine) {
            model.line += key;
        }
    }
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    HeadlessConsole headless;
    ConsoleServices& console = headless.console;
    console.setScreenMode();
    const std::uint8_t where = data[0];
    const std::uint8_t window = data[1];
    const std::uint8_t choice = data[2];
    // The program's own windows: the whole screen, and rows 1 to 28.
    if (window & 1)
        console.setTextWindow(1, 28);
    else if (window & 2)
        console.setTextWindow(1, 30);
    const Screen& screen = console.screen();
    const int top = screen.windowTop();
    const int bottom = screen.windowBottom();
    // Entries start inside the text window, as every entry of the program
    // does. One begun on row 30 below a smaller window wraps into the window,
    // and Backspace then cannot find its way back to row 30.
    const int row = top + where % (bottom - top + 1);
    console.moveCursor(row, 1 + (where * 7 + window) % Screen::columns);
    const std::string prompt = choice % 5 == 4 ? std::string(79, 'p') : prompts[choice % 5];

    std::vector<KeyString> keys;
    for (std::size_t i = 3; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            keys.push_back(extendedKey(data[i + 1]));
            ++i;
        } else {
            keys.push_back(KeyString(1, static_cast<char>(data[i])));
        }
    }
    for (const KeyString& key : keys)
        headless.terminal.type(key);
    headless.terminal.typeAfterWait(" "); // the key the break waits for

    std::vector<float> numbers;
    bool broke = false;
    try {
        for (;;) {
            numbers.push_back(console.readNumber(prompt));
            FUZZ_CHECK(std::isfinite(numbers.back()));
            checkCursor(screen);
        }
    } catch (const ScriptFinished&) {
    } catch (const RunEnded& end) {
        FUZZ_CHECK(end.exitStatus == 0);
        broke = true;
    }
    checkCursor(screen);
    FUZZ_CHECK(screen.windowTop() == top && screen.windowBottom() == bottom);

    const Model model = expectedOutcome(keys);
    FUZZ_CHECK(broke == model.broke);
    FUZZ_CHECK(numbers.size() == model.numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        FUZZ_CHECK(sameFloat(numbers[i], model.numbers[i]));
    if (broke) {
        FUZZ_CHECK(screen.rowText(screen.cursorRow()).find("Hit any key to return to system") != std::string::npos);
    } else if (!screen.cursorPending() && static_cast<std::size_t>(screen.cursorColumn() - 1) >= model.line.size()) {
        // The line typed so far stands just before the cursor.
        const int from = screen.cursorColumn() - static_cast<int>(model.line.size());
        FUZZ_CHECK(screen.text(screen.cursorRow(), from, static_cast<int>(model.line.size())) == model.line);
    }
    return 0;
}
