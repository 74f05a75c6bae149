#pragma once
// What a user types for a number on the command line, read strictly: the
// whole word must be the number, in the C locale. Each reader says why a word
// is not acceptable in a message that names the word, for the option's
// message to the user.

#include "rf/pad.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkaro::cli {

// Either the value or why there is none ("\"abc\" is not a number").
template <class T>
using Reading = std::variant<T, std::string>;

// A finite decimal number, with an optional sign: "50", "-3", "1e-3", "+2.5".
Reading<double> readFiniteNumber(std::string_view word);

// A termination: a positive finite number of ohm.
Reading<double> readTermination(std::string_view word);

// An arm of a pad: a finite number of ohm of 0 or more (0 is a short), or
// "open" for no resistor.
Reading<double> readArm(std::string_view word);

// The most losses one run designs: a range of more steps is refused.
inline constexpr std::size_t maximumLosses = 1'000'000;

// `--loss`: one value, a comma-separated list of values and ranges
// FROM:TO:STEP (TO included when the steps reach it), or "min".
struct LossRequest {
    bool minimum = false;           // "min": the loss of the minimum-loss L pad
    std::vector<double> lossesDb;   // otherwise, in the order given
};
Reading<LossRequest> readLosses(std::string_view text);

// `--type`: a comma-separated list of t, pi, h, o, bridged-t, l, or "all".
struct TypeRequest {
    bool all = false;
    std::vector<rf::PadType> types;
};
Reading<TypeRequest> readTypes(std::string_view text);

// One type by its name.
std::optional<rf::PadType> padTypeNamed(std::string_view name);

} // namespace velkaro::cli
