/*
 * Exercises checked arithmetic, the date and time texts, numbered data files and the end of a run.
 * The arithmetic is called directly, while the other tests set the clock reading or file map of a
 * HeadlessConsole and look at what the console makes of it. Expected faults go through faultOf,
 * which turns a thrown Fault into its kind for a plain comparison.
 */
#include "console/checked_math.hpp"
#include "console/fault.hpp"
#include "support/headless_console.hpp"

#include <cfloat>
#include <gtest/gtest.h>

using namespace velkaro;
using namespace velkaro::testing;

namespace {

// Catches Fault alone; an exception of another type passes through and fails the test by itself.
FaultKind faultOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Fault& fault) {
        return fault.kind();
    }
    ADD_FAILURE() << "no fault";
    // Reached only after the failure is recorded, so the value merely satisfies the return type.
    return FaultKind::DeviceFault;
}

} // namespace

TEST(CheckedArithmetic, RaisesTheNamedFaults)
{
    EXPECT_EQ(faultOf([] { divide(1, 0); }), FaultKind::DivisionByZero);
    // Zero over zero is told apart from other divisions by zero and counts as Overflow.
    EXPECT_EQ(faultOf([] { divide(0, 0); }), FaultKind::Overflow);
    // The cast comes before the doubling, so the product is formed in Extended and the fault
    // arises on narrowing to single.
    EXPECT_EQ(faultOf([] { storeSingle(static_cast<Extended>(FLT_MAX) * 2); }), FaultKind::Overflow);
    EXPECT_EQ(faultOf([] { naturalLogarithm(0); }), FaultKind::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { naturalLogarithm(-1); }), FaultKind::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { squareRoot(-1); }), FaultKind::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { power(0, -1); }), FaultKind::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { power(-8, 0.5L); }), FaultKind::IllegalFunctionCall);
    // 10^5000 exceeds even the 80-bit extended range of about 1.2e4932, so power must raise the
    // fault itself.
    EXPECT_EQ(faultOf([] { power(10, 5000); }), FaultKind::Overflow);
}

TEST(CheckedArithmetic, KeepsTheValuesInsideTheDomain)
{
    EXPECT_EQ(power(0, 0), 1);
    EXPECT_EQ(power(0, 2), 0);
    EXPECT_EQ(power(-2, 3), -8);
    EXPECT_EQ(storeSingle(1e-60L), 0.0f); // too small becomes 0, without fault
    EXPECT_EQ(storeSingle(static_cast<Extended>(FLT_MAX)), FLT_MAX);
}

struct ClockCase {
    ClockReading reading;
    const char* date;
    const char* time;
};

class ClockTexts : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTexts, GiveMonthDayYearAndTheTimeWithRoundedSeconds)
{
    HeadlessConsole h;
    h.clock.reading = GetParam().reading;
    EXPECT_EQ(h.console.dateText(), GetParam().date);
    EXPECT_EQ(h.console.timeText(), GetParam().time);
}

// The last number of a reading is hundredths: 49 rounds down and 50 up. The carry runs through
// minutes and hours, 08:59:59.75 giving 09:00:00, but stops at the day: 23:59:59.99 shows 00:00:00
// with the date still 01-02.
INSTANTIATE_TEST_SUITE_P(Clock, ClockTexts,
    ::testing::Values(ClockCase{{2026, 7, 3, 8, 5, 9, 0}, "07-03-2026", "08:05:09"},
        ClockCase{{2026, 12, 31, 8, 5, 9, 49}, "12-31-2026", "08:05:09"},
        ClockCase{{2026, 1, 2, 8, 5, 9, 50}, "01-02-2026", "08:05:10"},
        ClockCase{{2026, 1, 2, 8, 59, 59, 75}, "01-02-2026", "09:00:00"},
        ClockCase{{2026, 1, 2, 23, 59, 59, 99}, "01-02-2026", "00:00:00"}));

TEST(DataFiles, FreeNumberCountsFromOneAndClosingAnUnopenedNumberDoesNothing)
{
    HeadlessConsole h;
    DataFiles& files = h.console.files();
    h.files.files["a"] = "1";
    EXPECT_EQ(files.freeFileNumber(), 1);
    files.openForReading("a", 1);
    EXPECT_EQ(files.freeFileNumber(), 2);
    files.closeFile(7);
    files.closeFile(0);
    files.closeFile(1);
    EXPECT_EQ(files.freeFileNumber(), 1);
    EXPECT_EQ(faultOf([&] { files.openForReading("missing", 1); }), FaultKind::FileNotFound);
}

// The old content must survive until closeFile. Abandoning also frees number 1 for the second
// attempt, whose close then replaces "old" with one line: items parted by commas, strings quoted,
// CR LF at the end.
TEST(DataFiles, AFileBeingWrittenThatIsAbandonedLeavesTheOldOne)
{
    HeadlessConsole h;
    DataFiles& files = h.console.files();
    h.files.files["f"] = "old";
    files.createForWriting("f", 1);
    files.writeItems(1, {1.5f, std::string("x")});
    files.abandonFile(1);
    EXPECT_EQ(h.files.files["f"], "old");
    files.createForWriting("f", 1);
    files.writeItems(1, {1.5f, std::string("x")});
    files.closeFile(1);
    EXPECT_EQ(h.files.files["f"], "1.5,\"x\"\r\n");
}

TEST(EndRun, ClosesTheFilesAndEndsWithStatusZero)
{
    HeadlessConsole h;
    h.console.files().createForWriting("f", 1);
    try {
        h.console.endRun();
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    EXPECT_EQ(h.console.files().freeFileNumber(), 1);
    // The file still being written is not kept when the run ends, though its number is free again.
    EXPECT_EQ(h.files.files.count("f"), 0u);
}
