/*
 * Drives a full-screen terminal through ncurses: it paints the last screen presented, moves typed
 * input into a key queue and turns leave signals into exceptions. A copy of the presented screen
 * is kept, so a resize noticed while reading keys can be repainted without the caller. ncurses
 * itself is set never to block; the waiting is done in one poll that a signal can also wake, and
 * the loops around it check signals on each pass. Setting up follows a fixed order, and one
 * routine undoes it for both the destructor and a constructor that fails halfway.
 */
#include "platform/curses_terminal.hpp"

#include "platform/code_page_437.hpp"
#include "platform/colour_approximation.hpp"
#include "platform/window_size_guard.hpp"

// The function forms only: ncurses' macros (clear, erase, refresh, ...) would
// otherwise rewrite member calls of the screen model.
#define NCURSES_NOMACROS 1
// Has to precede curses.h, which then declares the wide-character calls used below, such as
// wget_wch and setcchar.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <unistd.h>

// term.h defines lines and columns as macros for the terminfo capabilities.
#undef lines
#undef columns

namespace velkaro {

namespace {

// How long ncurses waits after an escape byte for the rest of a function key's sequence. A longer
// wait makes the Escape key sluggish; a shorter one can split sequences on a slow line.
constexpr int escapeDelayMilliseconds = 25;

// Set once newterm has succeeded and cleared by giveBack, so a failed attempt does not bar a later
// one.
bool terminalExists = false;

short toShort(int value) { return static_cast<short>(value); }

// A terminfo string capability of the terminal ncurses runs, as it would
// send it (padding included), or nothing when the terminal lacks it.
std::string capabilityText(const char* name)
{
    // tputs takes a plain function pointer with no context argument, so the lambda reaches the
    // string through this static.
    static std::string* collected = nullptr;
    const char* capability = ::tigetstr(name);
    // tigetstr has two failure values: null for a capability the terminal lacks, and -1 for a name
    // that is not a string capability.
    if (capability == nullptr || capability == reinterpret_cast<char*>(-1))
        return {};
    std::string text;
    collected = &text;
    ::tputs(capability, 1, [](int character) {
        collected->push_back(static_cast<char>(character));
        return character;
    });
    collected = nullptr;
    return text;
}

// Continues after a short or interrupted write and gives up quietly on any other failure, since it
// runs while the terminal is being given back, where nobody could act on an error.
void writeToTerminal(const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += static_cast<std::size_t>(count);
    }
}

} // namespace

CursesTerminal::CursesTerminal(SignalCatcher& signals) : signals_(signals)
{
    if (terminalExists)
        throw std::logic_error("the terminal has one owner only");
    probeTerminalType();
    // Read before newterm and raw() change the modes, as these are the ones a crash has to
    // restore.
    termios originalModes{};
    const bool modesKnown = ::tcgetattr(STDOUT_FILENO, &originalModes) == 0;
    // Unlike initscr, newterm returns null on failure instead of ending the process.
    curses_ = ::newterm(nullptr, stdout, stdin);
    if (!curses_)
        throw TerminalUnavailable("ncurses cannot start on this terminal");
    terminalExists = true;
    // The destructor does not run when a constructor throws, so from here on a failure has to give
    // the terminal back itself.
    try {
        setUpCurses();
        setUpColours();
        signals_.catchResizes();
        // Needed before prepareCrashReset, which reads this flag and also the colour mode chosen
        // by setUpColours.
        hasAlternateScreen_ = !capabilityText("smcup").empty();
        if (modesKnown)
            prepareCrashReset(originalModes);
    } catch (...) {
        giveBack();
        throw;
    }
}

CursesTerminal::~CursesTerminal() { giveBack(); }

void CursesTerminal::giveBack()
{
    SignalCatcher::forgetCrashReset();
    ::endwin();
    // Cleared after endwin, so that nothing ncurses sends follows it, and before delscreen, which
    // frees the terminal description that capabilityText reads.
    if (!hasAlternateScreen_)
        writeToTerminal(capabilityText("clear"));
    ::delscreen(curses_);
    curses_ = nullptr;
    std::fflush(stdout);
    terminalExists = false;
}

// What endwin sends, and the clearing of a terminal with no alternate screen.
void CursesTerminal::prepareCrashReset(const termios& originalModes) const
{
    // A capability the terminal lacks adds an empty string, so the parts can be joined unchecked.
    std::string reset = capabilityText("sgr0") + capabilityText("op");
    if (colourMode_ == ColourMode::Redefined)
        reset += capabilityText("oc");
    reset += capabilityText("cnorm") + capabilityText("rmkx");
    reset += hasAlternateScreen_ ? capabilityText("rmcup") : capabilityText("clear");
    SignalCatcher::setCrashReset(reset, originalModes);
}

// Asks the terminal database before newterm does: a newterm that fails
// leaves memory behind and says nothing about why.
void CursesTerminal::probeTerminalType()
{
    // Given a place for its verdict, setupterm returns an error instead of printing a message and
    // exiting.
    int verdict = 0;
    if (::setupterm(nullptr, STDOUT_FILENO, &verdict) != OK) {
        if (verdict < 0)
            throw TerminalUnavailable("the terminal database (terminfo) cannot be found");
        throw TerminalUnavailable("the terminal type is unknown, or too simple for a full screen");
    }
    const char* cursorAddress = ::tigetstr("cup");
    // Decided before del_curterm, which frees the memory the capability string lies in.
    const bool canPlaceCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    ::del_curterm(cur_term);
    if (!canPlaceCursor)
        throw TerminalUnavailable("the terminal cannot place the cursor");
}

// raw() delivers Ctrl-C as a key instead of a signal. nodelay makes reads return at once, which
// the draining loops rely on to end. typeahead(-1) keeps waiting input from cutting a refresh
// short. The cursor starts visible to agree with the initial cursorShown_.
void CursesTerminal::setUpCurses()
{
    ::raw();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(escapeDelayMilliseconds);
    ::typeahead(-1);
    ::curs_set(1);
}

void CursesTerminal::setUpColours()
{
    colourMode_ = ColourMode::None;
    if (::has_colors() && ::start_color() == OK) {
        // Pair 0 and the area outside the 80 by 30 cells keep the terminal's own colours.
        ::use_default_colors();
        // Sixteen pairs for the attributes plus the reserved pair 0.
        if (COLOR_PAIRS >= 17) {
            // The exact method is tried first, so a 256-colour terminal that can redefine its
            // colours does not end up with approximations.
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
    // Holds until applyPalette assigns pairs. Without colours it stays, and bold alone marks
    // attributes 8 to 15.
    for (int attribute = 0; attribute < 16; ++attribute) {
        cellPairs_[static_cast<std::size_t>(attribute)] = 0;
        cellAttributes_[static_cast<std::size_t>(attribute)] = attribute >= 8 ? A_BOLD : A_NORMAL;
    }
}

CursesTerminal::MappedColour CursesTerminal::mapColour(const Rgb& rgb, bool foreground) const
{
    switch (colourMode_) {
    case ColourMode::Xterm256: return {toShort(colours::nearestXterm256(rgb)), false};
    case ColourMode::Standard16: return {toShort(colours::nearestStandard(rgb, 16)), false};
    case ColourMode::Standard8: {
        if (!foreground)
            return {toShort(colours::nearestStandard(rgb, 8)), false};
        // Matched against all sixteen, then split into a base colour and bold: palette 21, 21, 63
        // is nearest to colour 12, which becomes colour 4 in bold. A background cannot be bold,
        // hence the eight above.
        const int colour = colours::nearestStandard(rgb, 16);
        return {toShort(colour % 8), colour >= 8};
    }
    case ColourMode::Redefined:
    case ColourMode::None: break;
    }
    return {};
}

void CursesTerminal::applyPalette(const Palette& palette)
{
    // present asks for a redraw on text changes too; without this return each of them would forget
    // the drawn cells and repaint the whole screen.
    if (appliedPalette_ && *appliedPalette_ == palette)
        return;
    if (colourMode_ == ColourMode::Redefined) {
        // Colours 0 to 15 become the palette itself and the pairs never
        // change: the terminal recolours what it shows at once.
        for (int attribute = 0; attribute < 16; ++attribute) {
            const Rgb& rgb = palette[static_cast<std::size_t>(attribute)];
            ::init_color(toShort(attribute), toShort(colours::cursesLevel(rgb.red)),
                toShort(colours::cursesLevel(rgb.green)), toShort(colours::cursesLevel(rgb.blue)));
        }
        // True on the first call only. Pair numbers are the attribute plus one, so attribute 15
        // uses pair 16.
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
    // Assigned last, because the branch above uses its emptiness to recognise the first call.
    appliedPalette_ = palette;
    // The ncurses attributes of the cells may have changed with it.
    drawnCells_.forget();
}

// LINES and COLS hold the size ncurses last took note of, so a resize counts only once ncurses has
// processed it.
bool CursesTerminal::windowFitsNow() const { return windowFits(LINES, COLS); }

void CursesTerminal::showWindowTooSmall()
{
    eraseWindow();
    const std::string notice = windowTooSmallNotice(LINES, COLS);
    ::mvaddnstr(0, 0, notice.c_str(), std::max(COLS, 1));
    ::move(0, 0);
    ::refresh();
}

void CursesTerminal::waitUntilWindowFits()
{
    if (windowFitsNow())
        return;
    showWindowTooSmall();
    while (!windowFitsNow()) {
        waitForActivity(-1, true);
        takeSignals();
        wint_t value = 0;
        int status = 0;
        // Reading is what lets ncurses report the new size, so input is drained even though the
        // keys are dropped. A window that is still too small gets the notice again, cut to its new
        // width.
        while ((status = ::wget_wch(stdscr, &value)) != ERR) {
            if (status == KEY_CODE_YES && value == KEY_RESIZE && !windowFitsNow())
                showWindowTooSmall();
        }
    }
    eraseWindow();
    // The notice has wiped the screen, so showPresented has to draw again even if the content is
    // unchanged.
    redrawNeeded_ = true;
}

// The two steps belong together: cells still remembered after an erase would be taken for visible
// and skipped.
void CursesTerminal::eraseWindow()
{
    ::erase();
    drawnCells_.forget();
}

void CursesTerminal::drawCells(const Screen& screen)
{
    drawnCells_.update(screen, [this](int row, int column, const Cell& cell) {
        // The low four bits select the pair: 0x1F uses entry 15. The higher bits have no effect
        // here.
        const std::size_t attribute = cell.attribute & 15u;
        const wchar_t text[2] = {cp437::toWide(cell.character), L'\0'};
        cchar_t drawn{};
        ::setcchar(&drawn, text, static_cast<attr_t>(cellAttributes_[attribute]), cellPairs_[attribute], nullptr);
        // The bottom-right cell reports an error, as the cursor cannot
        // move past it; the character lands all the same.
        ::mvadd_wch(row - 1, column - 1, &drawn);
    });
}

void CursesTerminal::present(const Screen& screen)
{
    // Comparing revisions spares copying the screen when only the cursor has moved.
    const bool changed =
        !presented_ || screen.revision() != presentedRevision_ || screen.paletteRevision() != presentedPaletteRevision_;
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
    // A resize can be read before anything has been presented.
    if (!presented_)
        return;
    // Comes before the test of redrawNeeded_, which it may set.
    waitUntilWindowFits();
    if (redrawNeeded_) {
        // The palette goes first: it settles the pairs the cells are drawn with and may forget the
        // drawn cells.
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
    // Noted before the leave signal is looked at, since that may throw.
    if (signals_.takeResize())
        resizeSignalled_ = true;
    if (const auto signalNumber = signals_.takeLeaveSignal())
        throw LeaveRequested{*signalNumber};
}

void CursesTerminal::readWaitingInput()
{
    // Cleared before reading, so that a resize noted by waitUntilWindowFits during the loop still
    // makes pause read again.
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
        keys_.receive(status, value);
    }
    keys_.endOfInput();
}

void CursesTerminal::waitForActivity(int timeoutMilliseconds, bool watchKeyboard)
{
    // The wake descriptor comes first so that passing a count of 1 leaves out just the keyboard. A
    // timeout of -1 waits without limit.
    pollfd watched[2] = {{signals_.wakeDescriptor(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = ::poll(watched, watchKeyboard ? 2 : 1, timeoutMilliseconds);
    // An interrupted poll is no failure: the function returns and the calling loop looks at the
    // signals.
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
        signals_.treatAsArrived(SIGHUP);
}

KeyString CursesTerminal::pollKey()
{
    takeSignals();
    // Input is read only when the queue has run dry, and may still yield no key.
    if (keys_.empty())
        readWaitingInput();
    if (keys_.empty())
        return {};
    return keys_.take();
}

KeyString CursesTerminal::nextKey()
{
    // Polls before waiting, because keys already queued or buffered by ncurses would not wake the
    // poll.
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
    // Counted after the waiting input has been moved over, so keys typed earlier do not end the
    // wait. Nothing is taken out of the queue here.
    const std::uint64_t queuedBefore = keys_.keysQueued();
    while (keys_.keysQueued() == queuedBefore) {
        waitForActivity(-1, true);
        takeSignals();
        readWaitingInput();
    }
}

// Unread input and keys already queued are separate stores, and both have to be emptied.
void CursesTerminal::discardWaitingKeys()
{
    ::flushinp();
    keys_.clear();
}

void CursesTerminal::pause(std::chrono::milliseconds length)
{
    ::refresh();
    using Clock = std::chrono::steady_clock;
    // A fixed end time keeps early wake-ups from lengthening the pause. Time spent waiting for a
    // window to grow counts towards it.
    const auto deadline = Clock::now() + length;
    for (;;) {
        takeSignals();
        // A resize is answered now, not when the pause is over.
        if (resizeSignalled_)
            readWaitingInput();
        // Rounded up, so 0.4 ms left waits 1 ms rather than ending the pause early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        // The keyboard is not watched, as an unread key would end every poll at once and make the
        // loop spin. A length beyond INT_MAX is waited out in several rounds.
        waitForActivity(static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)), false);
    }
}

} // namespace velkaro
