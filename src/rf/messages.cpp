/*
 * Rounds doubles to short text through one snprintf conversion, which the terminations'
 * description also uses.
 */
#include "rf/messages.hpp"

#include <cstdio>

namespace velkaro::rf {

namespace {
constexpr int messageDigits = 6;
}

std::string formatForMessage(double value)
{
    // Ample room: the longest result, such as -1.23457e-308, takes 13 characters and a terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", messageDigits, value);
    return text;
}

std::string describeTerminations(double ro1, double ro2)
{
    return formatForMessage(ro1) + " ohm to " + formatForMessage(ro2) + " ohm";
}

} // namespace velkaro::rf
