#pragma once
// The character set of the screen model and of the data files is code page
// 437; the terminal speaks Unicode. These two lookups are the only bridge.

#include <array>
#include <cstdint>
#include <optional>

namespace velkaro::cp437 {

// Every code as the terminal should draw it. Codes 1 to 31 and 127 are shown
// as their graphic forms, since the program draws with them; 0 is a space.
const std::array<char32_t, 256>& unicodeTable();

char32_t toUnicode(std::uint8_t code);
wchar_t toWide(std::uint8_t code);

// The code of a typed character, or nothing when code page 437 lacks it.
// Space always gives 32, never 0. A few look-alikes that keyboards produce
// more readily than the code page's own choice (Greek small mu for the micro
// sign, the ohm sign for capital omega, ...) are accepted as well.
std::optional<std::uint8_t> fromUnicode(char32_t character);

} // namespace velkaro::cp437
