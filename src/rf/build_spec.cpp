#include "rf/build_spec.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace velkaro::rf {

namespace {

enum class Quantity { ReturnLoss, ReturnLoss1, ReturnLoss2, Vswr, Vswr1, Vswr2, Loss };

struct NamedQuantity {
    std::string_view name;
    Quantity quantity;
};

// Longer names first, so "rl1" is not read as "rl" followed by "1".
constexpr NamedQuantity quantities[] = {
    {"rl1", Quantity::ReturnLoss1}, {"rl2", Quantity::ReturnLoss2}, {"rl", Quantity::ReturnLoss},
    {"vswr1", Quantity::Vswr1},     {"vswr2", Quantity::Vswr2},     {"vswr", Quantity::Vswr},
    {"loss", Quantity::Loss},
};

constexpr std::string_view plusMinusSigns[] = {"+-", "\u00b1"};

std::string withoutSpaces(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if (c != ' ')
            kept += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return kept;
}

bool consume(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A finite number, optionally followed by "dB".
std::optional<double> number(std::string_view& text)
{
    double value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || !std::isfinite(value))
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    consume(text, "db");
    return value;
}

double reflectionForReturnLoss(double db) { return std::pow(10.0, -db / 20); }
double reflectionForVswr(double vswr) { return (vswr - 1) / (vswr + 1); }
double ratioForLoss(double db) { return std::pow(10.0, db / 10); }

void limitReflection(BuildSpec& spec, bool port1, bool port2, double reflection)
{
    if (port1)
        spec.maxReflection1 = std::min(spec.maxReflection1, reflection);
    if (port2)
        spec.maxReflection2 = std::min(spec.maxReflection2, reflection);
}

// Adds one condition to the spec, or says what is wrong with it.
std::optional<std::string> addCondition(std::string_view condition, BuildSpec& spec)
{
    std::string_view rest = condition;
    const NamedQuantity* named = nullptr;
    for (const NamedQuantity& candidate : quantities)
        if (consume(rest, candidate.name)) {
            named = &candidate;
            break;
        }
    if (!named)
        return "\"" + std::string(condition) + "\" must start with rl, rl1, rl2, vswr, vswr1, vswr2 or loss";

    Quantity quantity = named->quantity;
    bool isReturnLoss = quantity == Quantity::ReturnLoss || quantity == Quantity::ReturnLoss1 ||
                        quantity == Quantity::ReturnLoss2;
    bool isVswr = quantity == Quantity::Vswr || quantity == Quantity::Vswr1 || quantity == Quantity::Vswr2;
    bool onPort1 = quantity != Quantity::ReturnLoss2 && quantity != Quantity::Vswr2;
    bool onPort2 = quantity != Quantity::ReturnLoss1 && quantity != Quantity::Vswr1;

    std::string_view comparison = consume(rest, ">=") ? ">=" : consume(rest, "<=") ? "<=" : consume(rest, "=") ? "=" : "";
    std::optional<double> value = number(rest);
    std::optional<double> margin;
    if (comparison == "=")
        for (std::string_view sign : plusMinusSigns)
            if (consume(rest, sign))
                margin = number(rest);
    if (comparison.empty() || !value || !rest.empty() || (comparison == "=" && !margin))
        return "\"" + std::string(condition) + "\" is not a condition such as rl>=20, vswr<=1.2 or loss=10+-0.5";

    if (isReturnLoss && comparison == ">=") {
        limitReflection(spec, onPort1, onPort2, reflectionForReturnLoss(*value));
    } else if (isVswr && comparison == "<=" && *value >= 1) {
        limitReflection(spec, onPort1, onPort2, reflectionForVswr(*value));
    } else if (quantity == Quantity::Loss && comparison == "=" && *margin >= 0) {
        spec.minLossRatio = std::max(spec.minLossRatio, ratioForLoss(*value - *margin));
        spec.maxLossRatio = std::min(spec.maxLossRatio, ratioForLoss(*value + *margin));
    } else if (quantity == Quantity::Loss && comparison == ">=") {
        spec.minLossRatio = std::max(spec.minLossRatio, ratioForLoss(*value));
    } else if (quantity == Quantity::Loss && comparison == "<=") {
        spec.maxLossRatio = std::min(spec.maxLossRatio, ratioForLoss(*value));
    } else {
        return "\"" + std::string(condition) +
               "\" cannot be met or is not a usual limit (rl>=X, vswr<=X with X >= 1, loss=A+-B with B >= 0, "
               "loss>=X, loss<=X)";
    }
    return std::nullopt;
}

} // namespace

std::variant<BuildSpec, SpecError> parseBuildSpec(std::string_view text)
{
    std::string compact = withoutSpaces(text);
    if (compact.empty())
        return SpecError{"\"" + std::string(text) + "\" has no condition such as rl>=20 or loss=10+-0.5"};
    BuildSpec spec;
    std::string_view rest = compact;
    while (true) {
        std::size_t comma = rest.find(',');
        std::optional<std::string> problem = addCondition(rest.substr(0, comma), spec);
        if (problem)
            return SpecError{*problem};
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return spec;
}

} // namespace velkaro::rf
