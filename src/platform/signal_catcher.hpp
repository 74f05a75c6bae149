#pragma once
// The process's signals for the length of a run. Exactly one may exist at a
// time; it is made before the terminal is touched and outlives it, so that a
// signal at any moment, the state file's load included, ends the run with
// the terminal restored.
//
// - Every signal whose default action ends the process and that can come
//   from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, the
//   real-time signals, ...) is caught and written into a pipe; the terminal
//   wakes on it and the run leaves through LeaveRequested.
// - The crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, ...) cannot wait for
//   the run: a last resort puts the terminal's modes back and writes its
//   reset strings, then the signal takes its default action.
// - A broken pipe and a file grown past the size limit are ignored, so the
//   write fails with an error the printer or the save handles, as for a full
//   disk, instead of the process being killed.
// The destructor gives back every disposition as it found it; a signal caught
// but not yet taken then gets its old handling.

#include <csignal>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include <termios.h>

namespace velkaro {

class SignalCatcher {
public:
    SignalCatcher();
    ~SignalCatcher();
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;

    // Readable while a caught signal waits to be taken.
    int wakeDescriptor() const { return wakePipe_[0]; }

    // Catches resizes too, handing each on to the resize handler ncurses put
    // in when it started; called once it has.
    void catchResizes();

    // True when a resize came since the last call.
    bool takeResize();
    // The oldest signal that asks the run to end, if one came.
    std::optional<int> takeLeaveSignal();
    // Counts as if the signal had come (a terminal that hung up, say).
    void treatAsArrived(int signalNumber) { leaveSignals_.push_back(signalNumber); }

    // What the crash last resort writes to standard output, and the terminal
    // modes it puts back on standard input. Kept until forgotten.
    static void setCrashReset(std::string_view resetBytes, const termios& modes);
    static void forgetCrashReset();

private:
    struct Saved {
        int signalNumber;
        struct sigaction action;
    };

    void collect();
    void closeWakePipe();
    void install(int signalNumber, const struct sigaction& action);

    int wakePipe_[2] = {-1, -1};
    std::vector<Saved> saved_;
    std::deque<int> leaveSignals_;
    bool resized_ = false;
};

} // namespace velkaro
