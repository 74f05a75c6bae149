#include "platform/colour_approximation.hpp"

#include <climits>

namespace velkaro::colours {

namespace {

constexpr int paletteFullIntensity = 63;

struct ReferenceColour {
    int red, green, blue; // 0 to 255
};

// The eight and sixteen colours of a terminal that cannot be told its
// colours, as the usual VGA-like consoles show them, in ncurses' numbering.
constexpr ReferenceColour standardColours[16] = {
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
};

// The 6 by 6 by 6 colour cube of xterm's colours 16 to 231, and its grey
// ramp of colours 232 to 255.
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int firstCubeColour = 16;
constexpr int firstGreyColour = 232;
constexpr int lastColour = 255;
constexpr int darkestGrey = 8;
constexpr int greyStep = 10;

// a * b / c to the nearest whole number, for non-negative a and b and positive c.
constexpr int scaledToNearest(int value, int to, int from) { return (value * to + from / 2) / from; }

int distance(const Rgb& rgb, const ReferenceColour& reference)
{
    const int red = terminalLevel(rgb.red) - reference.red;
    const int green = terminalLevel(rgb.green) - reference.green;
    const int blue = terminalLevel(rgb.blue) - reference.blue;
    return red * red + green * green + blue * blue;
}

ReferenceColour xterm256Colour(int colour)
{
    if (colour < firstGreyColour) {
        const int index = colour - firstCubeColour;
        return {cubeLevels[index / 36], cubeLevels[index / 6 % 6], cubeLevels[index % 6]};
    }
    const int grey = darkestGrey + greyStep * (colour - firstGreyColour);
    return {grey, grey, grey};
}

} // namespace

int terminalLevel(int component63) { return scaledToNearest(component63, fullIntensity, paletteFullIntensity); }

int cursesLevel(int component63)
{
    // The smallest value whose value * 255 / 1000 is the level: truncated,
    // it gives the level, and rounded too, as it is less than half a step above.
    const int level = terminalLevel(component63);
    return (level * cursesFullIntensity + fullIntensity - 1) / fullIntensity;
}

int nearestStandard(const Rgb& rgb, int count)
{
    int best = 0;
    for (int colour = 1; colour < count; ++colour)
        if (distance(rgb, standardColours[colour]) < distance(rgb, standardColours[best]))
            best = colour;
    return best;
}

int nearestXterm256(const Rgb& rgb)
{
    int best = firstCubeColour;
    int bestDistance = INT_MAX;
    for (int colour = firstCubeColour; colour <= lastColour; ++colour) {
        const int d = distance(rgb, xterm256Colour(colour));
        if (d < bestDistance) {
            bestDistance = d;
            best = colour;
        }
    }
    return best;
}

} // namespace velkaro::colours
