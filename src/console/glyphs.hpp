#pragma once
// The code page 437 characters the screens are drawn with, and the text of
// one character of any code.

#include <string>

namespace velkaro {

namespace glyph {
inline constexpr unsigned char lightShade = 176;
inline constexpr unsigned char verticalLine = 179;
inline constexpr unsigned char downT = 194;
inline constexpr unsigned char horizontalLine = 196;
inline constexpr unsigned char greaterOrEqual = 242;
} // namespace glyph

inline std::string character(unsigned char code) { return std::string(1, static_cast<char>(code)); }

} // namespace velkaro
