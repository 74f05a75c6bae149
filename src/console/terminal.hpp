#pragma once
// The keyboard and the display as the program sees them. The real terminal
// (ncursesw) and the headless console of the tests both implement this.

#include "console/key.hpp"

#include <chrono>
#include <stdexcept>

namespace velkaro {

class Screen;

// A request to leave at once: a signal arrived. SIGINT during number entry is
// the break; anywhere else every signal ends the program.
// Not a Fault, so the fault trap lets it pass to the owner of the terminal.
struct LeaveRequested {
    int signalNumber = 0;
};

class Terminal {
public:
    virtual ~Terminal() = default;

    // Shows the screen model as it stands. Called before anything that waits.
    virtual void present(const Screen& screen) = 0;
    // The next waiting key string, or the empty string at once.
    virtual KeyString pollKey() = 0;
    // The next key string; blocks, using no processor time, until there is one.
    virtual KeyString nextKey() = 0;
    // Blocks until a key goes down that was not waiting when called; that key
    // is kept for the next pollKey or nextKey.
    virtual void waitForFreshKey() = 0;
    // Drops every key typed so far.
    virtual void discardWaitingKeys() = 0;
    virtual void pause(std::chrono::milliseconds length) = 0;
};

} // namespace velkaro
