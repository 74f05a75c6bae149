// The run's signals: one from outside becomes a request to leave, a crash
// gets the terminal reset before its default action, a failed write stays a
// failed write, and everything is as it was once the catcher has gone.

#include "platform/signal_catcher.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace velkaro {
namespace {

// Passing a null new action makes sigaction only report, so asking never alters the handling under
// test. The result can be compared with SIG_DFL and SIG_IGN, which are values of this same pointer
// type.
void (*dispositionOf(int signalNumber))(int)
{
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

bool readable(int descriptor)
{
    // The timeout of 0 makes poll look once and return at once. It returns the number of
    // descriptors with something to report, so 1 means ready and 0 means nothing is waiting.
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1;
}

std::string signalName(const ::testing::TestParamInfo<int>& info)
{
    // Real-time signals have no abbreviation, so sigabbrev_np gives null for SIGRTMIN and the
    // number is used instead. SIGTERM becomes "TERM".
    const char* name = sigabbrev_np(info.param);
    return name ? name : "Signal" + std::to_string(info.param);
}

class SignalFromOutside : public ::testing::TestWithParam<int> {};

TEST_P(SignalFromOutside, BecomesARequestToLeave)
{
    SignalCatcher signals;
    EXPECT_FALSE(readable(signals.wakeDescriptor()));
    ::raise(GetParam());
    // raise returns only after a handler has run in this thread, so the descriptor can be checked
    // without waiting.
    EXPECT_TRUE(readable(signals.wakeDescriptor())) << "the terminal's wait wakes";
    EXPECT_EQ(signals.takeLeaveSignal(), GetParam());
    // Taking the request clears it: one signal gives one leave signal, then nullopt.
    EXPECT_EQ(signals.takeLeaveSignal(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalFromOutside,
    ::testing::Values(
        SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN),
    signalName);

TEST(SignalCatcher, AResizeIsNoRequestToLeave)
{
    SignalCatcher signals;
    signals.catchResizes();
    ::raise(SIGWINCH);
    EXPECT_TRUE(signals.takeResize());
    EXPECT_FALSE(signals.takeResize());
    EXPECT_EQ(signals.takeLeaveSignal(), std::nullopt);
}

TEST(SignalCatcher, AFailedWriteIsAnErrorWhileItRunsAndEverythingIsGivenBack)
{
    // The checks after the block expect the default handling back, which only proves something if
    // it was in force before. A run started with one of these signals ignored stops here.
    ASSERT_EQ(dispositionOf(SIGUSR1), SIG_DFL);
    ASSERT_EQ(dispositionOf(SIGPIPE), SIG_DFL);
    ASSERT_EQ(dispositionOf(SIGXFSZ), SIG_DFL);
    {
        const SignalCatcher signals;
        EXPECT_EQ(dispositionOf(SIGPIPE), SIG_IGN) << "a pipe whose reader has gone";
        EXPECT_EQ(dispositionOf(SIGXFSZ), SIG_IGN) << "a file grown past the size limit";
        EXPECT_NE(dispositionOf(SIGUSR1), SIG_DFL);
        EXPECT_NE(dispositionOf(SIGSEGV), SIG_DFL);
    }
    EXPECT_EQ(dispositionOf(SIGUSR1), SIG_DFL);
    EXPECT_EQ(dispositionOf(SIGPIPE), SIG_DFL);
    EXPECT_EQ(dispositionOf(SIGXFSZ), SIG_DFL);
}

TEST(SignalCatcherDeathTest, ASignalNotYetTakenGetsItsOldHandlingAtTheEnd)
{
    // The inner block ends the catcher while SIGTERM is still untaken, and that must kill the
    // child process. Reaching _Exit(0) would be a normal exit, which KilledBySignal rejects.
    EXPECT_EXIT(
        {
            {
                const SignalCatcher signals;
                ::raise(SIGTERM);
            }
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

class CrashSignal : public ::testing::TestWithParam<int> {};

TEST_P(CrashSignal, ResetsTheTerminalThenTakesItsDefaultAction)
{
    // In this style the child starts the test program afresh instead of going on from a fork of
    // the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // What would go to the terminal goes where the death test reads.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            const SignalCatcher signals;
            termios modes{};
            ::tcgetattr(STDOUT_FILENO, &modes);
            SignalCatcher::setCrashReset("<the terminal's reset strings>", modes);
            ::raise(GetParam());
            std::_Exit(0);
        },
        ::testing::KilledBySignal(GetParam()), "<the terminal's reset strings>");
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), signalName);

} // namespace
} // namespace velkaro
