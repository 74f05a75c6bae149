#pragma once
// Key strings: one character for a key that yields one (its code page 437
// code), or character 0 and the scan code for a key that yields none.
// Special keys are recognised by the last character alone, so a printable
// character of the same code acts as the special key ("A" as F7, "?" as F5).

#include <string>
#include <string_view>

namespace velkaro {

using KeyString = std::string;

// The character codes of the keys that yield one, and the scan codes of the
// keys that yield none: the one table of both.
namespace code {
inline constexpr unsigned char backspace = 8;
inline constexpr unsigned char tab = 9;
inline constexpr unsigned char enter = 13;
inline constexpr unsigned char escape = 27;
inline constexpr unsigned char breakKey = 3;     // Ctrl+C
inline constexpr unsigned char screenSaver = 21; // Ctrl+U
inline constexpr unsigned char backTab = 15;     // Shift+Tab
inline constexpr unsigned char f1 = 59;
inline constexpr unsigned char f2 = 60;
inline constexpr unsigned char f3 = 61;
inline constexpr unsigned char f4 = 62;
inline constexpr unsigned char f5 = 63;
inline constexpr unsigned char f6 = 64;
inline constexpr unsigned char f7 = 65;
inline constexpr unsigned char f8 = 66;
inline constexpr unsigned char f9 = 67;
inline constexpr unsigned char f10 = 68;
inline constexpr unsigned char home = 71;
inline constexpr unsigned char upArrow = 72;
inline constexpr unsigned char pageUp = 73;
inline constexpr unsigned char leftArrow = 75;
inline constexpr unsigned char rightArrow = 77;
inline constexpr unsigned char end = 79;
inline constexpr unsigned char downArrow = 80;
inline constexpr unsigned char pageDown = 81;
inline constexpr unsigned char insert = 82;
inline constexpr unsigned char deleteKey = 83;
inline constexpr unsigned char f11 = 133;
inline constexpr unsigned char f12 = 134;
} // namespace code

inline bool lastCharacterIs(std::string_view key, unsigned char c)
{
    return !key.empty() && static_cast<unsigned char>(key.back()) == c;
}

// The key string of a key that yields no character.
inline KeyString extendedKey(unsigned char scanCode) { return KeyString{'\0', static_cast<char>(scanCode)}; }

namespace keys {
inline const KeyString f1 = extendedKey(code::f1);
inline const KeyString f5 = extendedKey(code::f5);
inline const KeyString f6 = extendedKey(code::f6);
inline const KeyString f7 = extendedKey(code::f7);
inline const KeyString left = extendedKey(code::leftArrow);
inline const KeyString right = extendedKey(code::rightArrow);
inline const KeyString up = extendedKey(code::upArrow);
inline const KeyString down = extendedKey(code::downArrow);
inline const KeyString pageDown = extendedKey(code::pageDown);
inline const KeyString tab = "\t";
inline const KeyString enter = "\r";
inline const KeyString escape = "\x1b";
inline const KeyString backspace = "\b";
inline const KeyString screenSaver = "\x15";
inline const KeyString breakKey = "\x03";
} // namespace keys

} // namespace velkaro
