#pragma once
// What the keyboard gives through ncurses, turned into the program's key
// strings. Kept apart from the terminal so that it can be tested without one.

#include "console/key.hpp"

#include <cwchar>

namespace velkaro {

// status and value are what wget_wch returned: KEY_CODE_YES with a KEY_*
// code, or OK with a character. Gives the empty string for anything the
// program has no key for (a resize, an unknown function key, a character
// outside code page 437); such input is simply skipped.
KeyString decodeKey(int status, wint_t value);

} // namespace velkaro
