#pragma once
// The screen and the keyboard of a web page: the cells go to the page as
// text, and keys come from the page's keydown events. The waits suspend the
// program until the browser has a key (Emscripten's Asyncify), so an idle
// page uses no processor time.

#include "console/screen.hpp"
#include "console/terminal.hpp"
#include "platform/pending_keys.hpp"

#include <cstdint>
#include <optional>

namespace velkaro {

class BrowserTerminal : public Terminal {
public:
    BrowserTerminal();

    void present(const Screen& screen) override;
    // Throws LeaveRequested, as a hang-up does, once the user has asked for
    // a new run.
    KeyString pollKey() override;
    KeyString nextKey() override;
    void waitForFreshKey() override;
    void discardWaitingKeys() override;
    void pause(std::chrono::milliseconds length) override;

private:
    struct Shown {
        std::uint64_t revision = 0;
        std::uint64_t paletteRevision = 0;
        int cursorRow = 0;
        int cursorColumn = 0;
        bool cursorVisible = false;
        bool operator==(const Shown&) const = default;
    };

    // Moves every key the page holds into the key queue, decoded.
    void takePageKeys();
    void leaveIfInterrupted() const;

    PendingKeys keys_;
    std::optional<Shown> shown_;
};

} // namespace velkaro
