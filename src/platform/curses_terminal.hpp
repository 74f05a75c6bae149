#pragma once
// The real terminal, through ncursesw. Exactly one may exist at a time: it
// owns the terminal modes, the colours and the signal handlers, and gives all
// of them back when destroyed, also while an exception unwinds.

#include "console/screen.hpp"
#include "console/terminal.hpp"

#include <array>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <signal.h>
#include <deque>
#include <vector>
#include <optional>
#include <stdexcept>
#include <string>

struct screen; // ncurses' SCREEN

namespace velkaro {

// ncurses cannot drive the terminal (unknown type, no cursor addressing, ...).
// Thrown before anything on the terminal has changed.
class TerminalUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CursesTerminal : public Terminal {
public:
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // While the window is smaller than the screen model, present shows a
    // one-line notice instead and blocks until the window has grown; keys
    // typed meanwhile are dropped, since they went to a screen nobody saw.
    void present(const Screen& screen) override;
    KeyString pollKey() override;
    KeyString nextKey() override;
    void waitForFreshKey() override;
    void discardWaitingKeys() override;
    void pause(std::chrono::milliseconds length) override;

    enum class ColourMode { Redefined, Xterm256, Standard16, Standard8, None };
    ColourMode colourMode() const { return colourMode_; }

private:
    static constexpr int caughtSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};
    static constexpr std::size_t caughtCount = std::size(caughtSignals);

    struct MappedColour {
        short colour = 0;
        bool bright = false; // drawn bold, for terminals with only eight colours
    };

    void probeTerminalType();
    void setUpCurses();
    void setUpColours();
    void installSignalHandlers();
    void restoreSignalHandlers();
    void closeWakePipe();

    void applyPalette(const Palette& palette);
    MappedColour mapColour(const Rgb& rgb, bool foreground) const;
    // Brings the terminal up to the last screen presented.
    void showPresented();
    void drawCells(const Screen& screen);
    void forgetDrawnCells();
    void eraseWindow();
    bool windowFits() const;
    void waitUntilWindowFits();
    void showWindowTooSmall();

    // Leaves (throws LeaveRequested) when a signal other than a resize came.
    void takeSignals();
    // Moves everything ncurses can give without waiting into the key queue.
    void readWaitingInput();
    // Blocks until the keyboard or a signal wakes us, or the time is up.
    void waitForActivity(int timeoutMilliseconds, bool watchKeyboard);
    KeyString takeQueuedKey();
    void queueKey(KeyString key);

    ::screen* curses_ = nullptr;
    std::array<int, 2> wakePipe_{-1, -1};
    std::array<struct sigaction, caughtCount> previousActions_{};
    bool handlersInstalled_ = false;

    ColourMode colourMode_ = ColourMode::None;
    std::array<int, 16> cellAttributes_{}; // ncurses attributes of each palette attribute, pair included
    std::array<short, 16> cellPairs_{};

    std::deque<KeyString> keys_;
    std::uint64_t keysQueued_ = 0;
    std::deque<int> leaveSignals_;
    bool resizeSignalled_ = false;

    std::optional<Screen> presented_;
    std::uint64_t presentedRevision_ = 0;
    std::uint64_t presentedPaletteRevision_ = 0;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = false;
    bool cursorShown_ = true; // as set up
    std::optional<Palette> appliedPalette_;
    bool redrawNeeded_ = true;
    std::vector<Cell> drawnCells_; // as last handed to ncurses; empty when none are
};

} // namespace velkaro
