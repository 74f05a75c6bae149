// The whole program, headless, driven by arbitrary keys. Bytes are keys;
// byte 0 and the next byte make a key without a character, byte 255 and the
// next byte a key that goes down only once the program waits for a fresh one
// (the screen saver, the break). When the first byte is odd the run starts
// from a state file of ordinary values. Checks: the cursor stays on the
// screen, printed lines keep to 80 characters, and a save reads back as the
// values it held.

#include "fuzz_check.hpp"

#include "console/general_number_format.hpp"
#include "console/number_syntax.hpp"
#include "shell/program.hpp"
#include "state/state_file.hpp"
#include "support/headless_console.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

void checkPrinted(const std::string& bytes)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find("\r\n", start);
        const std::size_t length = (end == std::string::npos ? bytes.size() : end) - start;
        FUZZ_CHECK(length <= 80);
        if (end == std::string::npos)
            return;
        start = end + 2;
    }
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    HeadlessConsole headless;
    const bool startFromFile = data[0] & 1;
    if (startFromFile)
        headless.files.files[stateFileName] = "50,50,10,0,100,50,80.5,.5,1.234568E+07,-3,\"\",\"\",\"\",\"\"\r\n";
    for (std::size_t i = 1; i < size; ++i) {
        if ((data[i] == 0 || data[i] == 255) && i + 1 < size) {
            const KeyString key =
                data[i] == 0 ? extendedKey(data[i + 1]) : KeyString(1, static_cast<char>(data[i + 1]));
            if (data[i] == 0)
                headless.terminal.type(key);
            else
                headless.terminal.typeAfterWait(key);
            ++i;
        } else {
            headless.terminal.type(KeyString(1, static_cast<char>(data[i])));
        }
    }
    Session session(headless.console);
    bool ended = false;
    try {
        FUZZ_CHECK(runProgram(session) == 0);
        ended = true;
    } catch (const ScriptFinished&) {
    }
    const Screen& screen = headless.console.screen();
    FUZZ_CHECK(screen.cursorRow() >= 1 && screen.cursorRow() <= Screen::rows);
    FUZZ_CHECK(screen.cursorColumn() >= 1 && screen.cursorColumn() <= Screen::columns);
    checkPrinted(headless.printer.bytes);

    // Without a file at the start, a state file now is one the run saved.
    const auto saved = headless.files.files.find(stateFileName);
    if (!startFromFile && saved != headless.files.files.end()) {
        FUZZ_CHECK(ended);
        HeadlessConsole again;
        again.files.files[stateFileName] = saved->second;
        Session reloaded(again.console);
        loadStateFile(reloaded);
        const float DesignValues::*items[] = {&DesignValues::Ro1, &DesignValues::Ro2, &DesignValues::L,
            &DesignValues::spareValue, &DesignValues::Rt1, &DesignValues::Rt2, &DesignValues::Rt3, &DesignValues::Rp1,
            &DesignValues::Rp2, &DesignValues::Rp3};
        for (const auto item : items) {
            const float held = session.design.*item;
            FUZZ_CHECK(sameFloat(reloaded.design.*item, scanLeadingNumber(formatGeneralNumber(held)).value));
        }
    }
    return 0;
}
