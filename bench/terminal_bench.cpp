// How fast the real program answers a real terminal, and whether it rests
// when nobody types: the Release velkaro runs in a pseudo-terminal of 80 by
// 30 cells, typed at and read from here as a terminal emulator would.
//
// The end of an answer is found by the output going quiet. That quiet period
// only detects the end and is left out of every figure, which runs from the
// moment a key is written (or the program started) to the last byte of the
// answer.
//
// Usage: velkaro_bench [--runs N] [--idle SECONDS] [--quiet MS] VELKARO
// Exit status: 0 when every target is met, 1 when the benchmark itself
// fails, 2 when it ran and a target was missed (so `make bench` fails too).

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every wait gives up after this: a program that never answers is a fault to
// report, not a figure.
constexpr auto answerTimeout = 5s;

namespace keys {
constexpr std::string_view tab = "\t";
constexpr std::string_view enter = "\r";
constexpr std::string_view escape = "\x1b";
constexpr std::string_view f1 = "\x1bOP"; // as xterm sends it
constexpr std::string_view f7 = "\x1b[18~";
constexpr std::string_view screenSaver = "\x15"; // Ctrl+U
} // namespace keys

struct Settings {
    std::string velkaro;
    int runs = 21;
    std::chrono::milliseconds idle = 5000ms;
    std::chrono::milliseconds quiet = 50ms;
};

class BenchFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

double milliseconds(Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); }

// A fresh, empty working directory for one run, so that no padro.dat of an
// earlier run (or of the user) changes what the program shows.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velkaro-bench.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw BenchFailure("cannot create a temporary directory: " + std::string(std::strerror(errno)));
        path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Answer {
    std::string output;
    Clock::time_point lastByte{};
    bool ended = false; // the program closed the terminal
};

struct CpuUse {
    long long ticks = 0;                  // utime + stime, in clock ticks
    std::optional<long long> nanoseconds; // run time from schedstat, where the kernel keeps it
    long long contextSwitches = 0;
};

// One velkaro on a pseudo-terminal of its own.
class Session {
public:
    Session(const Settings& settings, const TemporaryDirectory& directory) : settings_(settings)
    {
        winsize size{};
        size.ws_row = 30;
        size.ws_col = 80;
        started_ = Clock::now();
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0)
            throw BenchFailure("forkpty failed: " + std::string(std::strerror(errno)));
        if (pid_ == 0) {
            // Only async-signal-safe work between fork and exec would be
            // strictly right; these calls are what every shell does here.
            if (::chdir(directory.path().c_str()) != 0)
                ::_exit(126);
            ::setenv("TERM", "xterm-256color", 1);
            // ncurses would take these over the size of the terminal.
            ::unsetenv("LINES");
            ::unsetenv("COLUMNS");
            ::execl(settings.velkaro.c_str(), settings.velkaro.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // forkpty sets the size already; set it once more the ordinary way,
        // as a terminal emulator does after opening the pty.
        ::ioctl(master_, TIOCSWINSZ, &size);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    ~Session()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Clock::time_point started() const { return started_; }

    // Reads until the output has been quiet for the quiet period and `complete`
    // accepts what came; the answer's time is that of its last byte.
    Answer readAnswer(const std::function<bool(const std::string&)>& complete, Clock::time_point since)
    {
        Answer answer;
        answer.lastByte = since;
        const auto deadline = Clock::now() + answerTimeout;
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline)
                throw BenchFailure("no complete answer within " + std::to_string(answerTimeout.count()) + " s; got " +
                    std::to_string(answer.output.size()) + " bytes: " + printable(answer.output));
            const auto wait = std::min<Clock::duration>(settings_.quiet, deadline - now);
            pollfd watched{master_, POLLIN, 0};
            const int ready =
                ::poll(&watched, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                throw BenchFailure("poll failed: " + std::string(std::strerror(errno)));
            }
            if (ready == 0) {
                // Quiet for the whole period since the last byte (or since the start).
                if (Clock::now() - answer.lastByte >= settings_.quiet && complete(answer.output))
                    return answer;
                continue;
            }
            char buffer[65536];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count > 0) {
                answer.lastByte = Clock::now();
                answer.output.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                // EIO: the program has closed its side.
                answer.ended = true;
                return answer;
            }
        }
    }

    struct KeyAnswer {
        double milliseconds = 0;
        std::size_t bytes = 0;
    };

    KeyAnswer press(std::string_view key, const std::function<bool(const std::string&)>& complete = anyOutput)
    {
        const auto written = Clock::now();
        writeAll(key);
        const Answer answer = readAnswer(complete, written);
        if (answer.ended)
            throw BenchFailure("the program ended after the key " + printable(key));
        return {milliseconds(answer.lastByte - written), answer.output.size()};
    }

    // Watches the program for a while with nothing typed.
    struct IdleFigures {
        CpuUse before, after;
        std::size_t bytes = 0;
    };

    IdleFigures idle(std::chrono::milliseconds length)
    {
        IdleFigures figures;
        figures.before = cpuUse();
        const auto deadline = Clock::now() + length;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd watched{master_, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) > 0) {
                char buffer[65536];
                const ssize_t count = ::read(master_, buffer, sizeof buffer);
                if (count > 0)
                    figures.bytes += static_cast<std::size_t>(count);
                else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                    throw BenchFailure("the program ended while idle");
            }
        }
        figures.after = cpuUse();
        return figures;
    }

    // F7 at the synthesis level: the run ends; returns the exit status.
    int finish()
    {
        writeAll(keys::f7);
        const Answer answer = readAnswer([](const std::string&) { return false; }, Clock::now());
        if (!answer.ended)
            throw BenchFailure("the program did not end after F7");
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_)
            reaped_ = true;
        return status;
    }

    static bool anyOutput(const std::string& output) { return !output.empty(); }

    static std::string printable(std::string_view text)
    {
        std::string shown;
        for (const char c : text.substr(0, 400)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0x1b) {
                shown += "\\e";
            } else if (byte < 32 || byte == 127) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02x", byte);
                shown += code;
            } else {
                shown += c;
            }
        }
        if (text.size() > 400)
            shown += "...";
        return shown;
    }

private:
    void writeAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t count = ::write(master_, bytes.data(), bytes.size());
            if (count < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                throw BenchFailure("cannot write to the terminal: " + std::string(std::strerror(errno)));
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
    }

    CpuUse cpuUse() const
    {
        CpuUse use;
        const std::string process = "/proc/" + std::to_string(pid_);
        std::ifstream statFile(process + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        // The command name may hold spaces and parentheses; the fields after
        // the last ')' are plain. utime and stime are fields 14 and 15.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            throw BenchFailure("cannot read " + process + "/stat");
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number == 14)
                utime = std::stoll(field);
            if (number == 15)
                stime = std::stoll(field);
        }
        use.ticks = utime + stime;

        std::ifstream schedstat(process + "/schedstat");
        long long runNanoseconds = 0;
        if (schedstat >> runNanoseconds)
            use.nanoseconds = runNanoseconds;

        std::ifstream status(process + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                use.contextSwitches += std::stoll(line.substr(line.find(':') + 1));
        }
        return use;
    }

    const Settings& settings_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    Clock::time_point started_{};
};

// The main screen is there when its first and last rows, the panels and the
// computed values have all been written.
bool mainScreenComplete(const std::string& output)
{
    for (const char* piece :
        {"attenuator design", "Synthesis", "Analysis", "Rt1", "Rt3", "Rp3", "ohm", "info", "exit", "ZARVO"})
        if (output.find(piece) == std::string::npos)
            return false;
    return true;
}

std::function<bool(const std::string&)> contains(std::vector<std::string> pieces)
{
    return [pieces = std::move(pieces)](const std::string& output) {
        return std::all_of(pieces.begin(), pieces.end(),
            [&](const std::string& piece) { return output.find(piece) != std::string::npos; });
    };
}

struct Series {
    std::vector<double> milliseconds;
    std::vector<double> bytes;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double lowest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double highest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

const char* verdict(bool met) { return met ? "PASS" : "MISS  <<<<<<<<"; }

constexpr int benchFailedStatus = 1;
constexpr int targetMissedStatus = 2;

int misses = 0;

void report(const char* what, double figure, const char* unit, const std::string& target, bool met,
    const std::string& detail = {})
{
    if (!met)
        ++misses;
    // Bytes are whole; times and shares get the decimals that tell them apart.
    const int decimals = std::string_view(unit) == "B" ? 0 : 3;
    std::printf("  %-44s %10.*f %-3s  target %-10s %s%s\n", what, decimals, figure, unit, target.c_str(), verdict(met),
        detail.empty() ? "" : ("   " + detail).c_str());
}

std::string spread(const std::vector<double>& values, const char* format)
{
    char text[96];
    std::snprintf(text, sizeof text, format, lowest(values), highest(values));
    return text;
}

// The keys whose answers are timed, in the order one run types them.
enum Timed { startUp, digit, tabSwitch, tKey, leaveInfoEscape, leaveInfoF7, leaveInfoA, timedCount };

void oneTimedRun(const Settings& settings, std::vector<Series>& series)
{
    TemporaryDirectory directory;
    Session session(settings, directory);
    const Answer first = session.readAnswer(mainScreenComplete, session.started());
    if (first.ended)
        throw BenchFailure("the program ended before showing its screen");
    series[startUp].milliseconds.push_back(milliseconds(first.lastByte - session.started()));
    series[startUp].bytes.push_back(static_cast<double>(first.output.size()));

    auto record = [&](Timed which, const Session::KeyAnswer& answer) {
        series[which].milliseconds.push_back(answer.milliseconds);
        series[which].bytes.push_back(static_cast<double>(answer.bytes));
    };

    session.press("1", contains({"Ro1 / ohm"}));
    record(digit, session.press("7"));
    session.press("5");
    session.press(keys::enter);
    record(tabSwitch, session.press(keys::tab, contains({"Choose"})));
    record(tKey, session.press("t", contains({"T-attenuator", "Total loss"})));
    session.press(keys::escape, contains({"Choose"}));
    session.press(keys::f1, contains({"Synthesis"}));
    record(leaveInfoEscape, session.press(keys::escape, mainScreenComplete));
    session.press(keys::f1, contains({"Synthesis"}));
    record(leaveInfoF7, session.press(keys::f7, mainScreenComplete));
    session.press(keys::f1, contains({"Synthesis"}));
    record(leaveInfoA, session.press("A", mainScreenComplete));
    const int status = session.finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw BenchFailure("the run did not end with exit status 0 after F7");
}

struct IdleState {
    const char* name;
    Session::IdleFigures figures;
};

std::vector<IdleState> oneIdleRun(const Settings& settings)
{
    TemporaryDirectory directory;
    Session session(settings, directory);
    if (session.readAnswer(mainScreenComplete, session.started()).ended)
        throw BenchFailure("the program ended before showing its screen");
    std::vector<IdleState> states;
    states.push_back({"at the synthesis level", session.idle(settings.idle)});
    session.press("1", contains({"Ro1 / ohm"}));
    states.push_back({"in number entry", session.idle(settings.idle)});
    session.press("7");
    session.press("5");
    session.press(keys::enter);
    session.press(keys::tab, contains({"Choose"}));
    session.press("t", contains({"T-attenuator", "Total loss"}));
    states.push_back({"inside an analysis", session.idle(settings.idle)});
    session.press(keys::escape, contains({"Choose"}));
    session.press(keys::f1, contains({"Synthesis"}));
    states.push_back({"on an info page", session.idle(settings.idle)});
    session.press(keys::escape, mainScreenComplete);
    // The saver's black screen is all blanks: any output at all will do.
    session.press(keys::screenSaver);
    states.push_back({"in the screen saver", session.idle(settings.idle)});
    session.press("x", mainScreenComplete);
    session.finish();
    return states;
}

Settings parseArguments(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&]() -> int {
            if (i + 1 >= argc)
                throw BenchFailure(std::string(argument) + " needs a number");
            return std::stoi(argv[++i]);
        };
        if (argument == "--runs")
            settings.runs = std::max(1, value());
        else if (argument == "--idle")
            settings.idle = std::chrono::milliseconds(std::max(1, value()) * 1000);
        else if (argument == "--quiet")
            settings.quiet = std::chrono::milliseconds(std::max(1, value()));
        else if (argument.starts_with("-"))
            throw BenchFailure("unknown option " + std::string(argument));
        else
            settings.velkaro =
                std::filesystem::weakly_canonical(std::filesystem::absolute(std::string(argument))).string();
    }
    if (settings.velkaro.empty())
        throw BenchFailure("usage: velkaro_bench [--runs N] [--idle SECONDS] [--quiet MS] VELKARO");
    if (::access(settings.velkaro.c_str(), X_OK) != 0)
        throw BenchFailure(settings.velkaro + " is not an executable");
    return settings;
}

std::string processorName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.starts_with("model name")) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? std::string() : line.substr(colon + 2);
        }
    return {};
}

int runBench(const Settings& settings)
{
    std::printf("velkaro terminal benchmark\n");
    std::printf("  program      %s\n", settings.velkaro.c_str());
    std::printf("  processor    %s\n", processorName().c_str());
    std::printf("  cores        %ld online (%u hardware threads)\n", ::sysconf(_SC_NPROCESSORS_ONLN),
        std::thread::hardware_concurrency());
    std::printf("  terminal     pseudo-terminal, TERM=xterm-256color, 80x30\n");
    std::printf("  runs         %d; figures are medians, (lowest-highest) beside them\n", settings.runs);
    std::printf("  end of output: %lld ms without a byte; that quiet time is not counted\n\n",
        static_cast<long long>(settings.quiet.count()));
    std::fflush(stdout);

    std::vector<Series> series(timedCount);
    for (int run = 0; run < settings.runs; ++run)
        oneTimedRun(settings, series);

    std::printf("Start-up\n");
    {
        const Series& s = series[startUp];
        const double figure = median(s.milliseconds);
        report("start to first complete main screen", figure, "ms", "< 20 ms", figure < 20.0,
            spread(s.milliseconds, "(%.3f-%.3f ms)") + ", " + std::to_string(static_cast<long>(median(s.bytes))) +
                " bytes");
    }

    struct KeyRow {
        Timed which;
        const char* name;
        std::optional<double> byteLimit;
        bool timeTarget;
        const char* note;
    };
    const KeyRow rows[] = {
        {digit, "digit in number entry (after \"1\")", 32, true, ""},
        {tabSwitch, "Tab to the analysis side", 400, true, ""},
        {tKey, "\"t\" with its full panel", std::nullopt, true, ""},
        {leaveInfoA, "\"A\" leaving the info pages (rebuild)", std::nullopt, true, ""},
        {leaveInfoF7, "F7 leaving the info pages (rebuild)", std::nullopt, true, ""},
        // Only a pause tells a lone Esc from the start of a key's escape
        // sequence; that pause is the terminal's, not the program's.
        {leaveInfoEscape, "Esc leaving the info pages (rebuild)", std::nullopt, false,
            "a lone Esc waits out ncurses' escape delay (25 ms)"},
    };
    std::printf("\nKey to finished output\n");
    for (const KeyRow& row : rows) {
        const Series& s = series[row.which];
        const double figure = median(s.milliseconds);
        std::string detail = spread(s.milliseconds, "(%.3f-%.3f ms)");
        if (*row.note)
            detail += "; " + std::string(row.note);
        if (row.timeTarget)
            report(row.name, figure, "ms", "< 1 ms", figure < 1.0, detail);
        else
            std::printf("  %-44s %10.3f ms   (no target)               %s\n", row.name, figure, detail.c_str());
    }
    std::printf("\nBytes written to the terminal\n");
    for (const KeyRow& row : rows) {
        const Series& s = series[row.which];
        const double figure = median(s.bytes);
        const std::string range = spread(s.bytes, "(%.0f-%.0f)");
        if (row.byteLimit) {
            char target[32];
            std::snprintf(target, sizeof target, "<= %.0f", *row.byteLimit);
            report(row.name, figure, "B", target, figure <= *row.byteLimit, range);
        } else {
            std::printf("  %-44s %10.0f B    (no target)               %s\n", row.name, figure, range.c_str());
        }
    }
    std::fflush(stdout);

    std::printf(
        "\nProcessor time while idle, %lld s in each state\n", static_cast<long long>(settings.idle.count() / 1000));
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const double idleSeconds = std::chrono::duration<double>(settings.idle).count();
    for (const IdleState& state : oneIdleRun(settings)) {
        const CpuUse& before = state.figures.before;
        const CpuUse& after = state.figures.after;
        const long long ticks = after.ticks - before.ticks;
        // schedstat counts in nanoseconds where the clock ticks of stat
        // would round a short burst to nothing; both are shown.
        double seconds = static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
        if (before.nanoseconds && after.nanoseconds)
            seconds = std::max(seconds, static_cast<double>(*after.nanoseconds - *before.nanoseconds) / 1e9);
        const double percent = seconds / idleSeconds * 100.0;
        char detail[160];
        std::snprintf(detail, sizeof detail, "%lld ticks, %.3f ms run, %lld wake-ups, %zu bytes out", ticks,
            seconds * 1000.0, after.contextSwitches - before.contextSwitches, state.figures.bytes);
        // 0.0 % as printed to one decimal, and not a single clock tick.
        const bool met = ticks == 0 && percent < 0.05;
        report(("idle " + std::string(state.name)).c_str(), percent, "%", "0.0 %", met, detail);
    }

    std::printf("\n%s\n", misses == 0 ? "All targets met." : (std::to_string(misses) + " target(s) MISSED.").c_str());
    return misses == 0 ? 0 : targetMissedStatus;
}

} // namespace

int main(int argc, char** argv)
{
    // A program that dies under us must not take the benchmark with it.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return runBench(parseArguments(argc, argv));
    } catch (const std::exception& error) { // BenchFailure among them
        std::fflush(stdout);
        std::fprintf(stderr, "velkaro_bench: %s\n", error.what());
        return benchFailedStatus;
    }
}
