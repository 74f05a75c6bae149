#include "platform/signal_catcher.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace velkaro {

namespace {

// Signals that end the process by default and are sent from outside: each
// becomes a request to leave, answered once the run looks at its keyboard.
constexpr int leaveSignals[] = {
    SIGTERM,
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGUSR1,
    SIGUSR2,
    SIGALRM,
    SIGVTALRM,
    SIGPROF,
    SIGXCPU,
    SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Signals that mean the program itself went wrong (or are sent to look as if
// it had): nothing of the run can be trusted to go on.
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// Signals whose only use here is to make a failed write fail as a write.
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};

// Room for the terminal's reset strings: a few capabilities of a few dozen
// bytes each.
constexpr std::size_t longestCrashReset = 1024;

// What the catchers may touch: plain values, set before they are installed.
volatile sig_atomic_t wakeWriteEnd = -1;
struct sigaction cursesResizeAction {};
bool catcherExists = false;

volatile sig_atomic_t crashResetReady = 0;
char crashResetBytes[longestCrashReset];
std::size_t crashResetLength = 0;
termios crashResetModes{};

extern "C" void catchSignal(int signalNumber, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (wakeWriteEnd >= 0 && ::write(wakeWriteEnd, &byte, 1) < 0) {
        // A full pipe already holds a wake-up; nothing is lost by dropping this one.
    }
    // ncurses learns of a resize through its own handler; it still gets to run.
    if (signalNumber == SIGWINCH) {
        if (cursesResizeAction.sa_flags & SA_SIGINFO) {
            if (cursesResizeAction.sa_sigaction)
                cursesResizeAction.sa_sigaction(signalNumber, info, context);
        } else if (cursesResizeAction.sa_handler != SIG_DFL && cursesResizeAction.sa_handler != SIG_IGN) {
            cursesResizeAction.sa_handler(signalNumber);
        }
    }
    errno = savedErrno;
}

// Only async-signal-safe calls: the modes go back with tcsetattr and the
// reset strings with write, and the signal, its default action restored by
// SA_RESETHAND, is sent again to end the process as it would have.
extern "C" void lastResort(int signalNumber)
{
    if (crashResetReady) {
        ::tcsetattr(STDOUT_FILENO, TCSANOW, &crashResetModes);
        const char* next = crashResetBytes;
        std::size_t left = crashResetLength;
        while (left > 0) {
            const ssize_t count = ::write(STDOUT_FILENO, next, left);
            if (count <= 0 && errno != EINTR)
                break;
            if (count > 0) {
                next += count;
                left -= static_cast<std::size_t>(count);
            }
        }
    }
    ::raise(signalNumber);
}

void setNonBlockingAndCloseOnExec(int descriptor)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

// Every signal that asks the run to end, the real-time ones included.
std::vector<int> everyLeaveSignal()
{
    std::vector<int> signals(std::begin(leaveSignals), std::end(leaveSignals));
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        signals.push_back(signalNumber);
    return signals;
}

struct sigaction catchingAction(const std::vector<int>& blockedMeanwhile)
{
    struct sigaction action {};
    action.sa_sigaction = catchSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int signalNumber : blockedMeanwhile)
        ::sigaddset(&action.sa_mask, signalNumber);
    ::sigaddset(&action.sa_mask, SIGWINCH);
    return action;
}

} // namespace

SignalCatcher::SignalCatcher()
{
    if (catcherExists)
        throw std::logic_error("the signals have one owner only");
    if (::pipe(wakePipe_) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    setNonBlockingAndCloseOnExec(wakePipe_[0]);
    setNonBlockingAndCloseOnExec(wakePipe_[1]);
    catcherExists = true;
    wakeWriteEnd = wakePipe_[1];

    const std::vector<int> leaving = everyLeaveSignal();
    const struct sigaction catching = catchingAction(leaving);
    for (int signalNumber : leaving)
        install(signalNumber, catching);

    struct sigaction lastResortAction {};
    lastResortAction.sa_handler = lastResort;
    lastResortAction.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigemptyset(&lastResortAction.sa_mask);
    for (int signalNumber : crashSignals)
        install(signalNumber, lastResortAction);

    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    ::sigemptyset(&ignoring.sa_mask);
    for (int signalNumber : ignoredSignals)
        install(signalNumber, ignoring);

    // The resize handling as it was, for the destructor; catchResizes changes it.
    Saved resize{SIGWINCH, {}};
    ::sigaction(SIGWINCH, nullptr, &resize.action);
    saved_.push_back(resize);
}

SignalCatcher::~SignalCatcher()
{
    forgetCrashReset();
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
        ::sigaction(saved->signalNumber, &saved->action, nullptr);
    wakeWriteEnd = -1;
    cursesResizeAction = {};
    // A signal that came after the run last looked would otherwise be lost;
    // it gets its old handling now that the terminal is whole again.
    const std::size_t collectedBefore = leaveSignals_.size();
    collect();
    const int lateSignal = leaveSignals_.size() > collectedBefore ? leaveSignals_[collectedBefore] : 0;
    closeWakePipe();
    catcherExists = false;
    if (lateSignal != 0)
        ::raise(lateSignal);
}

void SignalCatcher::install(int signalNumber, const struct sigaction& action)
{
    Saved saved{signalNumber, {}};
    if (::sigaction(signalNumber, &action, &saved.action) == 0)
        saved_.push_back(saved);
}

void SignalCatcher::catchResizes()
{
    ::sigaction(SIGWINCH, nullptr, &cursesResizeAction);
    const struct sigaction catching = catchingAction(everyLeaveSignal());
    ::sigaction(SIGWINCH, &catching, nullptr);
}

void SignalCatcher::closeWakePipe()
{
    for (int& descriptor : wakePipe_) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

void SignalCatcher::collect()
{
    unsigned char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(wakePipe_[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == SIGWINCH)
                resized_ = true;
            else
                leaveSignals_.push_back(bytes[i]);
        }
    }
}

bool SignalCatcher::takeResize()
{
    collect();
    return std::exchange(resized_, false);
}

std::optional<int> SignalCatcher::takeLeaveSignal()
{
    collect();
    if (leaveSignals_.empty())
        return std::nullopt;
    const int signalNumber = leaveSignals_.front();
    leaveSignals_.pop_front();
    return signalNumber;
}

void SignalCatcher::setCrashReset(std::string_view resetBytes, const termios& modes)
{
    crashResetReady = 0;
    crashResetLength = std::min(resetBytes.size(), longestCrashReset);
    std::memcpy(crashResetBytes, resetBytes.data(), crashResetLength);
    crashResetModes = modes;
    crashResetReady = 1;
}

void SignalCatcher::forgetCrashReset() { crashResetReady = 0; }

} // namespace velkaro
