// The state file loader on arbitrary bytes: whatever padro.dat holds, the
// load either stores values or faults; it never crashes, never keeps more
// than the longest text, and never stores a number it could not print.

#include "fuzz_check.hpp"

#include "state/state_file.hpp"
#include "support/headless_console.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace velkaro;
using namespace velkaro::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HeadlessConsole headless;
    headless.files.files[stateFileName] = std::string(reinterpret_cast<const char*>(data), size);
    Session session(headless.console);
    try {
        loadStateFile(session);
    } catch (const Fault&) {
        // A damaged file faults at the item it cannot read; the values read
        // before it stay.
    }
    const DesignValues& design = session.design;
    for (float value : {design.Ro1, design.Ro2, design.L, design.spareValue, design.Rt1, design.Rt2, design.Rt3,
             design.Rp1, design.Rp2, design.Rp3})
        FUZZ_CHECK(std::isfinite(value));
    for (const std::string& text : design.spareTexts) {
        FUZZ_CHECK(text.size() <= DataFiles::longestText);
        FUZZ_CHECK(text.size() <= size);
    }
    // The fault re-entry point closes the load's file; the number must be free again.
    headless.console.files().abandonAll();
    FUZZ_CHECK(headless.console.files().freeFileNumber() == 1);
    return 0;
}
