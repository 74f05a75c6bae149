#pragma once
// How the outputs for people name the types of pad.

#include "rf/pad.hpp"

#include <string_view>

namespace velkaro::cli {

// "T pad", "H pad (balanced T)", "L pad (minimum loss)", ...
std::string_view padTitle(rf::PadType type);

} // namespace velkaro::cli
