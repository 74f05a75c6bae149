/*
 * Draws the program's screen on the page and feeds the page's key presses to the program. Keys
 * travel from the page through decodeBrowserKey into keys_, and pollKey and nextKey take them from
 * there. present compares the screen with shown_, the state last drawn, and leaves the page alone
 * when nothing differs. A request for a new run comes out of the three key-reading methods as a
 * LeaveRequested exception.
 */
#include "web/browser_terminal.hpp"

#include "platform/code_page_437.hpp"
#include "platform/colour_approximation.hpp"
#include "web/browser_keys.hpp"
#include "web/page_bridge.hpp"

#include <array>
#include <climits>
#include <csignal>
#include <string>

namespace velkaro {

namespace {

constexpr int cellCount = Screen::rows * Screen::columns;
constexpr int controlModifier = 1;
constexpr int shiftModifier = 2;
// KeyboardEvent.key names are short ("ArrowRight", one character, ...).
constexpr int longestKeyName = 64;

// A palette component on the page's 0 to 255 scale, as on a terminal that
// can be told its colours.
std::uint8_t pageLevel(int component) { return static_cast<std::uint8_t>(colours::terminalLevel(component)); }

} // namespace

BrowserTerminal::BrowserTerminal() { velkaro_page_set_characters(cp437::unicodeTable().data()); }

void BrowserTerminal::present(const Screen& screen)
{
    const Shown now{
        screen.revision(), screen.paletteRevision(), screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible()};
    // shown_ is empty until the first call, so the first screen is drawn whatever its revisions
    // are.
    if (shown_ && *shown_ == now)
        return;
    shown_ = now;

    std::array<std::uint8_t, cellCount> characters{};
    std::array<std::uint8_t, cellCount> attributes{};
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= Screen::columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            const auto index = static_cast<std::size_t>((row - 1) * Screen::columns + column - 1);
            characters[index] = cell.character;
            // Masked to 0 to 15 so that it indexes the 16 palette entries sent with it: 23 becomes
            // 7.
            attributes[index] = cell.attribute & 15u;
        }
    }
    std::array<std::uint8_t, 3 * 16> palette{};
    for (std::size_t attribute = 0; attribute < 16; ++attribute) {
        const Rgb& rgb = screen.palette()[attribute];
        palette[3 * attribute] = pageLevel(rgb.red);
        palette[3 * attribute + 1] = pageLevel(rgb.green);
        palette[3 * attribute + 2] = pageLevel(rgb.blue);
    }
    velkaro_page_show(characters.data(), attributes.data(), palette.data(), screen.cursorRow(), screen.cursorColumn(),
        screen.cursorVisible() ? 1 : 0);
}

void BrowserTerminal::leaveIfInterrupted() const
{
    if (velkaro_page_run_interrupted())
        throw LeaveRequested{SIGHUP};
}

void BrowserTerminal::takePageKeys()
{
    std::array<char, longestKeyName + 1> name{};
    int modifiers = 0;
    // A key without modifiers returns 0, so only a negative value ends the loop. The next call
    // overwrites name, which BrowserKey merely views, so each key is decoded at once.
    while ((modifiers = velkaro_page_take_key(name.data(), static_cast<int>(name.size()))) >= 0) {
        keys_.add(decodeBrowserKey(
            BrowserKey{name.data(), (modifiers & controlModifier) != 0, (modifiers & shiftModifier) != 0}));
    }
}

KeyString BrowserTerminal::pollKey()
{
    // Checked before the queue, so a new run does not wait for old keys to be used up.
    leaveIfInterrupted();
    if (keys_.empty())
        takePageKeys();
    if (keys_.empty())
        return {};
    return keys_.take();
}

KeyString BrowserTerminal::nextKey()
{
    for (;;) {
        KeyString key = pollKey();
        if (!key.empty())
            return key;
        velkaro_page_wait_for_key();
    }
}

void BrowserTerminal::waitForFreshKey()
{
    // Keys pressed before this call are queued first and do not count as fresh. Comparing counts,
    // not emptiness, finds a new key even while old ones wait; it stays in keys_ for the next
    // pollKey.
    leaveIfInterrupted();
    takePageKeys();
    const std::uint64_t queuedBefore = keys_.keysQueued();
    while (keys_.keysQueued() == queuedBefore) {
        velkaro_page_wait_for_key();
        leaveIfInterrupted();
        takePageKeys();
    }
}

void BrowserTerminal::discardWaitingKeys()
{
    // Keys wait in two places, and either one left full would still deliver old ones.
    velkaro_page_discard_keys();
    keys_.clear();
}

void BrowserTerminal::pause(std::chrono::milliseconds length)
{
    // Clamped in the wider type before the cast, which could not hold a count above INT_MAX.
    velkaro_page_sleep(static_cast<int>(std::min<std::chrono::milliseconds::rep>(length.count(), INT_MAX)));
}

} // namespace velkaro
