// A week at the bench in a few seconds: a million random keys across every
// level, value entries good and bad among them, on a thread with a small
// stack. The run must neither crash nor grow: the chain of states does not
// nest, and nothing piles up while it goes round.

#include "support/headless_console.hpp"
#include "support/small_stack.hpp"

#include "shell/program.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace velkaro::testing {
namespace {

// Keys drawn on demand, so the script itself takes no memory. Commands of
// every level and their look-alikes, parts of numbers (good, bad, huge,
// negative), the editing keys, and now and then a key that ends the run.
class RandomKeyboard : public Terminal {
public:
    RandomKeyboard(std::uint32_t seed, long keysToType) : random_(seed), keysLeft_(keysToType) {}

    void present(const Screen&) override {}
    KeyString pollKey() override { return keysLeft_ > 0 ? nextKey() : KeyString{}; }
    KeyString nextKey() override
    {
        if (keysLeft_ <= 0)
            throw ScriptFinished{};
        --keysLeft_;
        if (keysLeft_ % checkpointEvery == 0)
            residentAtCheckpoints.push_back(residentBytes());
        return draw();
    }
    // Every drawn key is a fresh one.
    void waitForFreshKey() override {}
    void discardWaitingKeys() override {}
    void pause(std::chrono::milliseconds) override {}

    static constexpr long checkpointEvery = 100000;
    std::vector<long> residentAtCheckpoints;

private:
    KeyString draw()
    {
        static const std::vector<KeyString> commands = {"1", "2", "3", "l", "L", "m", "t", "T", "p", "P", " ",
            keys::tab, keys::escape, keys::left, keys::right, keys::pageDown, "Q", "K", "M", keys::f1, ";", keys::f5,
            "?", keys::f6, "@", keys::up, "x", "a", "q", keys::enter};
        static const std::vector<KeyString> numberParts = {"0", "1", "2", "5", "7", "9", ".", "-", "+", "e", "E", "3",
            "8", "&H", "D", " ", "#", "!", "%", keys::backspace, keys::enter, keys::enter, keys::enter};
        static const std::vector<KeyString> rare = {keys::f7, "A", keys::screenSaver, keys::breakKey};
        const unsigned roll = random_() % 1000;
        if (roll < 4)
            return pick(rare);
        if (roll < 450)
            return pick(commands);
        return pick(numberParts);
    }
    const KeyString& pick(const std::vector<KeyString>& from) { return from[random_() % from.size()]; }

    static long residentBytes()
    {
        long pages = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    }

    std::mt19937 random_;
    long keysLeft_;
};

// Counts what is printed and forgets it, so a long run of reports takes no memory.
class DiscardingPrinter : public PrinterPort {
public:
    void deliver(unsigned char) override { ++bytes; }
    long bytes = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

long keysToType()
{
    // A setting, for a longer soak by hand.
    const char* setting = std::getenv("VELKARO_LONG_SESSION_KEYS");
    return setting != nullptr ? std::atol(setting) : 1000000;
}

TEST(LongSession, AMillionRandomKeysOnASmallStackWithFlatMemory)
{
    const long keys = keysToType();
    RandomKeyboard keyboard(20261223, keys);
    DiscardingPrinter printer;
    MemoryFileSystem files;
    FixedClock clock;
    ConsoleServices console{ConsoleEdges{keyboard, printer, files, clock}};
    Session session(console);

    int runs = 0;
    runOnSmallStack([&] {
        try {
            for (;;) {
                ++runs;
                const int status = runProgram(session);
                ASSERT_EQ(status, 0);
            }
        } catch (const ScriptFinished&) {
        }
    });

    RecordProperty("runs", runs);
    EXPECT_GT(runs, 1) << "F7, A and the break end runs now and then";
    EXPECT_GT(printer.bytes, 0) << "reports were printed";
    EXPECT_TRUE(files.files.count("padro.dat")) << "a run was saved";
    // Memory after the first tenth of the keys, when everything has been
    // touched once, against memory at the end.
    // AddressSanitizer holds freed memory back on purpose, so there only its
    // leak check speaks for memory.
    const std::vector<long>& resident = keyboard.residentAtCheckpoints;
    if (!underAddressSanitizer && resident.size() >= 3) {
        const long settled = resident[1];
        const long growth = resident.back() - settled;
        RecordProperty("resident_growth_bytes", static_cast<int>(growth));
        EXPECT_LT(growth, 1L << 20) << "resident memory grew by " << growth << " bytes over " << keys << " keys";
    }
}

} // namespace
} // namespace velkaro::testing
