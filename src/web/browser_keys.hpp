#pragma once
// What a browser's keydown event names, turned into the program's key
// strings, the way the terminal edge turns what ncurses gives: the same
// function keys, arrows, line ends and control characters, and every other
// character through code page 437, look-alikes included.

#include "console/key.hpp"

#include <string_view>

namespace velkaro {

struct BrowserKey {
    std::string_view name; // KeyboardEvent.key: "F7", "ArrowLeft", "a", "§", ...
    bool control = false;
    bool shift = false;
};

// The empty string for a key the program has no key string for (an unknown
// named key, a character outside code page 437); such a key is skipped.
KeyString decodeBrowserKey(const BrowserKey& key);

} // namespace velkaro
