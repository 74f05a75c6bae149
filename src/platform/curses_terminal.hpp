#pragma once
// The real terminal, through ncursesw. Exactly one may exist at a time: it
// owns the terminal modes and the colours, and gives them back when
// destroyed, also while an exception unwinds. On a terminal with no
// alternate screen it clears the screen as it leaves, so that no shell
// prompt writes over the program's last screen.

#include "console/screen.hpp"
#include "console/terminal.hpp"
#include "platform/drawn_cells.hpp"
#include "platform/key_queue.hpp"
#include "platform/signal_catcher.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <termios.h>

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
    // The signals are caught from before the terminal is taken until after
    // it is given back; the terminal wakes on them.
    explicit CursesTerminal(SignalCatcher& signals);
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

private:
    enum class ColourMode { Redefined, Xterm256, Standard16, Standard8, None };

    struct MappedColour {
        short colour = 0;
        bool bright = false; // drawn bold, for terminals with only eight colours
    };

    void probeTerminalType();
    void setUpCurses();
    void setUpColours();
    // Gives the crash last resort what ncurses would send to give the
    // terminal back.
    void prepareCrashReset(const termios& originalModes) const;
    void giveBack();

    void applyPalette(const Palette& palette);
    MappedColour mapColour(const Rgb& rgb, bool foreground) const;
    // Brings the terminal up to the last screen presented.
    void showPresented();
    void drawCells(const Screen& screen);
    void eraseWindow();
    bool windowFitsNow() const;
    void waitUntilWindowFits();
    void showWindowTooSmall();

    // Leaves (throws LeaveRequested) when a signal other than a resize came.
    void takeSignals();
    // Moves everything ncurses can give without waiting into the key queue.
    void readWaitingInput();
    // Blocks until the keyboard or a signal wakes us, or the time is up.
    void waitForActivity(int timeoutMilliseconds, bool watchKeyboard);

    SignalCatcher& signals_;
    ::screen* curses_ = nullptr;
    // Without one, the last screen would stay when the run ends.
    bool hasAlternateScreen_ = false;

    ColourMode colourMode_ = ColourMode::None;
    std::array<int, 16> cellAttributes_{}; // ncurses attributes of each palette attribute, pair included
    std::array<short, 16> cellPairs_{};

    KeyQueue keys_;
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
    DrawnCells drawnCells_; // as last handed to ncurses
};

} // namespace velkaro
