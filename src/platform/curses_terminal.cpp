#include "platform/curses_terminal.hpp"

#include "platform/code_page_437.hpp"
#include "platform/key_decoding.hpp"

// The function forms only: ncurses' macros (clear, erase, refresh, ...) would
// otherwise rewrite member calls of the screen model.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <unistd.h>

// term.h defines lines and columns as macros for the terminfo capabilities.
#undef lines
#undef columns

namespace velkaro {

namespace {

// What the signal catcher may touch: plain values, set before it is installed.
volatile sig_atomic_t wakeDescriptor = -1;
struct sigaction cursesResizeAction{};
bool terminalExists = false;

extern "C" void catchSignal(int signalNumber, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (wakeDescriptor >= 0 && ::write(wakeDescriptor, &byte, 1) < 0) {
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

struct ReferenceColour {
    int red, green, blue; // 0 to 255
};

// The eight and sixteen colours of a terminal that cannot be told its
// colours, as the usual VGA-like consoles show them, in ncurses' numbering.
constexpr ReferenceColour standardColours[16] = {
    {0, 0, 0},      {170, 0, 0},    {0, 170, 0},    {170, 85, 0},   {0, 0, 170},    {170, 0, 170},
    {0, 170, 170},  {170, 170, 170}, {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255},  {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
};

int scaled(int component63)
{
    return component63 * 255 / 63;
}

int distance(const Rgb& rgb, const ReferenceColour& reference)
{
    const int red = scaled(rgb.red) - reference.red;
    const int green = scaled(rgb.green) - reference.green;
    const int blue = scaled(rgb.blue) - reference.blue;
    return red * red + green * green + blue * blue;
}

int nearestStandard(const Rgb& rgb, int count)
{
    int best = 0;
    for (int colour = 1; colour < count; ++colour)
        if (distance(rgb, standardColours[colour]) < distance(rgb, standardColours[best]))
            best = colour;
    return best;
}

// Only colours 16 to 255 of an xterm-256 terminal have a known value; the
// first sixteen are whatever the user's theme says.
int nearestXterm256(const Rgb& rgb)
{
    static constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};
    int best = 16;
    int bestDistance = INT_MAX;
    for (int colour = 16; colour < 256; ++colour) {
        ReferenceColour reference{};
        if (colour < 232) {
            const int index = colour - 16;
            reference = {cubeLevels[index / 36], cubeLevels[index / 6 % 6], cubeLevels[index % 6]};
        } else {
            const int grey = 8 + 10 * (colour - 232);
            reference = {grey, grey, grey};
        }
        const int d = distance(rgb, reference);
        if (d < bestDistance) {
            bestDistance = d;
            best = colour;
        }
    }
    return best;
}

short toShort(int value)
{
    return static_cast<short>(value);
}

void setNonBlockingAndCloseOnExec(int descriptor)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

} // namespace

CursesTerminal::CursesTerminal()
{
    if (terminalExists)
        throw std::logic_error("the terminal has one owner only");
    if (::pipe(wakePipe_.data()) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    setNonBlockingAndCloseOnExec(wakePipe_[0]);
    setNonBlockingAndCloseOnExec(wakePipe_[1]);

    // Whatever was in force before ncurses put its own handlers in is what the
    // destructor gives back.
    for (std::size_t i = 0; i < caughtCount; ++i)
        ::sigaction(caughtSignals[i], nullptr, &previousActions_[i]);

    try {
        probeTerminalType();
    } catch (...) {
        closeWakePipe();
        throw;
    }
    curses_ = ::newterm(nullptr, stdout, stdin);
    if (!curses_) {
        closeWakePipe();
        throw TerminalUnavailable("ncurses cannot start on this terminal");
    }
    terminalExists = true;
    try {
        setUpCurses();
        setUpColours();
        installSignalHandlers();
    } catch (...) {
        restoreSignalHandlers();
        ::endwin();
        ::delscreen(curses_);
        curses_ = nullptr;
        terminalExists = false;
        closeWakePipe();
        throw;
    }
}

CursesTerminal::~CursesTerminal()
{
    ::endwin();
    restoreSignalHandlers();
    ::delscreen(curses_);
    std::fflush(stdout);
    terminalExists = false;
    // A signal that came after the last look would otherwise be lost; it
    // gets its old handling now that the terminal is whole again.
    unsigned char bytes[16];
    ssize_t count = 0;
    int lateSignal = 0;
    while ((count = ::read(wakePipe_[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count && lateSignal == 0; ++i)
            if (bytes[i] != SIGWINCH)
                lateSignal = bytes[i];
    closeWakePipe();
    if (lateSignal != 0)
        ::raise(lateSignal);
}

// Asks the terminal database before newterm does: a newterm that fails
// leaves memory behind and says nothing about why.
void CursesTerminal::probeTerminalType()
{
    int verdict = 0;
    if (::setupterm(nullptr, STDOUT_FILENO, &verdict) != OK) {
        if (verdict < 0)
            throw TerminalUnavailable("the terminal database (terminfo) cannot be found");
        throw TerminalUnavailable("the terminal type is unknown, or too simple for a full screen");
    }
    const char* cursorAddress = ::tigetstr("cup");
    const bool canPlaceCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    ::del_curterm(cur_term);
    if (!canPlaceCursor)
        throw TerminalUnavailable("the terminal cannot place the cursor");
}

void CursesTerminal::setUpCurses()
{
    ::raw();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(25);
    ::typeahead(-1);
    ::curs_set(1);
}

void CursesTerminal::setUpColours()
{
    colourMode_ = ColourMode::None;
    if (::has_colors() && ::start_color() == OK) {
        // Pair 0 and the area outside the 80 by 30 cells keep the terminal's own colours.
        ::use_default_colors();
        if (COLOR_PAIRS >= 17) {
            if (::can_change_color() && COLORS >= 16)
                colourMode_ = ColourMode::Redefined;
            else if (COLORS >= 256)
                colourMode_ = ColourMode::Xterm256;
            else if (COLORS >= 16)
                colourMode_ = ColourMode::Standard16;
            else if (COLORS >= 8)
                colourMode_ = ColourMode::Standard8;
        }
    }
    for (int attribute = 0; attribute < 16; ++attribute) {
        cellPairs_[static_cast<std::size_t>(attribute)] = 0;
        cellAttributes_[static_cast<std::size_t>(attribute)] = attribute >= 8 ? A_BOLD : A_NORMAL;
    }
}

void CursesTerminal::installSignalHandlers()
{
    // ncurses' resize handler, if it put one in, now runs from ours.
    ::sigaction(SIGWINCH, nullptr, &cursesResizeAction);
    wakeDescriptor = wakePipe_[1];
    struct sigaction action {};
    action.sa_sigaction = catchSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int signalNumber : caughtSignals)
        ::sigaddset(&action.sa_mask, signalNumber);
    for (int signalNumber : caughtSignals)
        ::sigaction(signalNumber, &action, nullptr);
    handlersInstalled_ = true;
}

void CursesTerminal::restoreSignalHandlers()
{
    if (!handlersInstalled_)
        return;
    for (std::size_t i = 0; i < caughtCount; ++i)
        ::sigaction(caughtSignals[i], &previousActions_[i], nullptr);
    handlersInstalled_ = false;
    wakeDescriptor = -1;
}

void CursesTerminal::closeWakePipe()
{
    for (int& descriptor : wakePipe_) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

CursesTerminal::MappedColour CursesTerminal::mapColour(const Rgb& rgb, bool foreground) const
{
    switch (colourMode_) {
    case ColourMode::Xterm256:
        return {toShort(nearestXterm256(rgb)), false};
    case ColourMode::Standard16:
        return {toShort(nearestStandard(rgb, 16)), false};
    case ColourMode::Standard8: {
        if (!foreground)
            return {toShort(nearestStandard(rgb, 8)), false};
        const int colour = nearestStandard(rgb, 16);
        return {toShort(colour % 8), colour >= 8};
    }
    case ColourMode::Redefined:
    case ColourMode::None:
        break;
    }
    return {};
}

void CursesTerminal::applyPalette(const Palette& palette)
{
    if (appliedPalette_ && *appliedPalette_ == palette)
        return;
    if (colourMode_ == ColourMode::Redefined) {
        // Colours 0 to 15 become the palette itself and the pairs never
        // change: the terminal recolours what it shows at once.
        for (int attribute = 0; attribute < 16; ++attribute) {
            const Rgb& rgb = palette[static_cast<std::size_t>(attribute)];
            ::init_color(toShort(attribute), toShort(rgb.red * 1000 / 63), toShort(rgb.green * 1000 / 63),
                         toShort(rgb.blue * 1000 / 63));
        }
        if (!appliedPalette_) {
            for (int attribute = 0; attribute < 16; ++attribute) {
                ::init_pair(toShort(attribute + 1), toShort(attribute), 0);
                cellPairs_[static_cast<std::size_t>(attribute)] = toShort(attribute + 1);
                cellAttributes_[static_cast<std::size_t>(attribute)] = A_NORMAL;
            }
        }
    } else if (colourMode_ != ColourMode::None) {
        // Re-initialising a pair makes ncurses repaint every cell drawn in it.
        const MappedColour background = mapColour(palette[0], false);
        for (int attribute = 0; attribute < 16; ++attribute) {
            const MappedColour foreground = mapColour(palette[static_cast<std::size_t>(attribute)], true);
            ::init_pair(toShort(attribute + 1), foreground.colour, background.colour);
            cellPairs_[static_cast<std::size_t>(attribute)] = toShort(attribute + 1);
            cellAttributes_[static_cast<std::size_t>(attribute)] = foreground.bright ? A_BOLD : A_NORMAL;
        }
    }
    appliedPalette_ = palette;
    // The ncurses attributes of the cells may have changed with it.
    forgetDrawnCells();
}

bool CursesTerminal::windowFits() const
{
    return LINES >= Screen::rows && COLS >= Screen::columns;
}

void CursesTerminal::showWindowTooSmall()
{
    eraseWindow();
    const std::string size = std::to_string(COLS) + "x" + std::to_string(LINES);
    std::string notice = "Velkaro needs a window of at least " + std::to_string(Screen::columns) + " by " +
                         std::to_string(Screen::rows) + " characters; this one is " + size + ".";
    // A narrow window still gets the whole message, in fewer words.
    if (static_cast<int>(notice.size()) > COLS)
        notice = "Velkaro needs " + std::to_string(Screen::columns) + "x" + std::to_string(Screen::rows) + ", not " +
                 size + ".";
    ::mvaddnstr(0, 0, notice.c_str(), std::max(COLS, 1));
    ::move(0, 0);
    ::refresh();
}

void CursesTerminal::waitUntilWindowFits()
{
    if (windowFits())
        return;
    showWindowTooSmall();
    while (!windowFits()) {
        waitForActivity(-1, true);
        takeSignals();
        wint_t value = 0;
        int status = 0;
        while ((status = ::wget_wch(stdscr, &value)) != ERR) {
            if (status == KEY_CODE_YES && value == KEY_RESIZE && !windowFits())
                showWindowTooSmall();
        }
    }
    eraseWindow();
    redrawNeeded_ = true;
}

void CursesTerminal::forgetDrawnCells()
{
    drawnCells_.clear();
}

void CursesTerminal::eraseWindow()
{
    ::erase();
    forgetDrawnCells();
}

// Hands ncurses only the cells that differ from those it was given last: a
// digit typed costs one cell, not the whole screen.
void CursesTerminal::drawCells(const Screen& screen)
{
    const bool drawEverything = drawnCells_.empty();
    drawnCells_.resize(static_cast<std::size_t>(Screen::rows * Screen::columns));
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= Screen::columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            Cell& drawnCell = drawnCells_[static_cast<std::size_t>((row - 1) * Screen::columns + column - 1)];
            if (!drawEverything && drawnCell == cell)
                continue;
            drawnCell = cell;
            const std::size_t attribute = cell.attribute & 15u;
            const wchar_t text[2] = {cp437::toWide(cell.character), L'\0'};
            cchar_t drawn{};
            ::setcchar(&drawn, text, static_cast<attr_t>(cellAttributes_[attribute]), cellPairs_[attribute], nullptr);
            // The bottom-right cell reports an error, as the cursor cannot
            // move past it; the character lands all the same.
            ::mvadd_wch(row - 1, column - 1, &drawn);
        }
    }
}

void CursesTerminal::present(const Screen& screen)
{
    const bool changed = !presented_ || screen.revision() != presentedRevision_ ||
                         screen.paletteRevision() != presentedPaletteRevision_;
    if (changed) {
        presented_ = screen;
        presentedRevision_ = screen.revision();
        presentedPaletteRevision_ = screen.paletteRevision();
        redrawNeeded_ = true;
    }
    // The cursor moves without counting as a change of the screen.
    cursorRow_ = std::clamp(screen.cursorRow(), 1, Screen::rows);
    cursorColumn_ = std::clamp(screen.cursorColumn(), 1, Screen::columns);
    cursorVisible_ = screen.cursorVisible();
    showPresented();
}

void CursesTerminal::showPresented()
{
    if (!presented_)
        return;
    waitUntilWindowFits();
    if (redrawNeeded_) {
        applyPalette(presented_->palette());
        drawCells(*presented_);
        redrawNeeded_ = false;
    }
    ::move(cursorRow_ - 1, cursorColumn_ - 1);
    if (cursorShown_ != cursorVisible_) {
        ::curs_set(cursorVisible_ ? 1 : 0);
        cursorShown_ = cursorVisible_;
    }
    ::refresh();
}

void CursesTerminal::takeSignals()
{
    unsigned char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(wakePipe_[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == SIGWINCH)
                resizeSignalled_ = true;
            else
                leaveSignals_.push_back(bytes[i]);
        }
    }
    if (!leaveSignals_.empty()) {
        const int signalNumber = leaveSignals_.front();
        leaveSignals_.pop_front();
        throw LeaveRequested{signalNumber};
    }
}

void CursesTerminal::queueKey(KeyString key)
{
    keys_.push_back(std::move(key));
    ++keysQueued_;
}

void CursesTerminal::readWaitingInput()
{
    resizeSignalled_ = false;
    wint_t value = 0;
    int status = 0;
    while ((status = ::wget_wch(stdscr, &value)) != ERR) {
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            eraseWindow();
            redrawNeeded_ = true;
            showPresented();
            continue;
        }
        KeyString key = decodeKey(status, value);
        if (!key.empty())
            queueKey(std::move(key));
    }
}

void CursesTerminal::waitForActivity(int timeoutMilliseconds, bool watchKeyboard)
{
    pollfd watched[2] = {{wakePipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = ::poll(watched, watchKeyboard ? 2 : 1, timeoutMilliseconds);
    if (ready < 0 && errno != EINTR)
        throw std::runtime_error("cannot wait for the keyboard");
    if (ready <= 0 || !watchKeyboard)
        return;
    // Once the terminal has gone away, every wait ends at once with nothing
    // to read. That is a hang-up, and waiting on would spin.
    const short events = watched[1].revents;
    int available = 0;
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) ||
        ((events & POLLIN) && ::ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available == 0))
        leaveSignals_.push_back(SIGHUP);
}

KeyString CursesTerminal::takeQueuedKey()
{
    KeyString key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

KeyString CursesTerminal::pollKey()
{
    takeSignals();
    if (keys_.empty())
        readWaitingInput();
    if (keys_.empty())
        return {};
    return takeQueuedKey();
}

KeyString CursesTerminal::nextKey()
{
    for (;;) {
        KeyString key = pollKey();
        if (!key.empty())
            return key;
        waitForActivity(-1, true);
    }
}

void CursesTerminal::waitForFreshKey()
{
    takeSignals();
    readWaitingInput();
    const std::uint64_t queuedBefore = keysQueued_;
    while (keysQueued_ == queuedBefore) {
        waitForActivity(-1, true);
        takeSignals();
        readWaitingInput();
    }
}

void CursesTerminal::discardWaitingKeys()
{
    ::flushinp();
    keys_.clear();
}

void CursesTerminal::pause(std::chrono::milliseconds length)
{
    ::refresh();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + length;
    for (;;) {
        takeSignals();
        // A resize is answered now, not when the pause is over.
        if (resizeSignalled_)
            readWaitingInput();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        waitForActivity(static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)), false);
    }
}

} // namespace velkaro
