#pragma once
// The program's colours: the palette attributes it draws in, and the red,
// green and blue it programs them to at the palette step. Attribute 7, the
// text, keeps the standard palette's light grey.

#include "console/screen.hpp"

#include <array>

namespace velkaro {

namespace colour {
inline constexpr int background = 0;
inline constexpr int heading = 3;                   // title, headings, key legend
inline constexpr int text = Screen::standardColour; // all ordinary text
inline constexpr int highlight = 14;                // row-29 rule, row-1 band, warnings
} // namespace colour

struct PaletteEntry {
    int attribute;
    Rgb rgb;
};

// Programmed in this order at the palette step.
inline constexpr std::array<PaletteEntry, 3> programPalette{{
    {colour::background, {0, 0, 40}}, // the background of the whole screen: dark blue
    {colour::highlight, {50, 50, 0}}, // the row-29 rule, the row-1 band and the warnings: yellow
    {colour::heading, {0, 50, 40}},   // the title, the headings and the key legend: cyan
}};

// The screen saver's background, until the next key.
inline constexpr Rgb screenSaverBackground{0, 0, 0};

// The colour the palette step gives an attribute of the program's palette.
consteval Rgb programmedColour(int attribute)
{
    for (const PaletteEntry& entry : programPalette)
        if (entry.attribute == attribute)
            return entry.rgb;
    throw "not an attribute of the program's palette"; // a compile error, as this runs only at compile time
}

} // namespace velkaro
