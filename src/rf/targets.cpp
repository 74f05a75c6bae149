#include "rf/targets.hpp"

#include "rf/messages.hpp"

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
    {"rl1", Quantity::ReturnLoss1},
    {"rl2", Quantity::ReturnLoss2},
    {"rl", Quantity::ReturnLoss},
    {"vswr1", Quantity::Vswr1},
    {"vswr2", Quantity::Vswr2},
    {"vswr", Quantity::Vswr},
    {"loss", Quantity::Loss},
};

constexpr std::string_view plusMinusSigns[] = {"+-", "\u00b1"};

std::string compacted(std::string_view text)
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

bool consumePlusMinus(std::string_view& text)
{
    return std::any_of(std::begin(plusMinusSigns), std::end(plusMinusSigns),
        [&text](std::string_view sign) { return consume(text, sign); });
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

void limitReflection(Targets& targets, Quantity quantity, double reflection)
{
    bool onPort1 = quantity != Quantity::ReturnLoss2 && quantity != Quantity::Vswr2;
    bool onPort2 = quantity != Quantity::ReturnLoss1 && quantity != Quantity::Vswr1;
    if (onPort1)
        targets.reflectionLimit1 = std::min(targets.reflectionLimit1, reflection);
    if (onPort2)
        targets.reflectionLimit2 = std::min(targets.reflectionLimit2, reflection);
}

// One written condition, taken apart: what it judges, how, and its numbers.
struct Condition {
    Quantity quantity;
    std::string_view comparison; // ">=", "<=" or "="
    std::optional<double> value; // absent in loss=+-T
    std::optional<double> margin;
};

std::optional<Condition> readCondition(std::string_view text)
{
    const NamedQuantity* named = nullptr;
    for (const NamedQuantity& candidate : quantities)
        if (consume(text, candidate.name)) {
            named = &candidate;
            break;
        }
    if (!named)
        return std::nullopt;
    Condition condition{named->quantity, "", std::nullopt, std::nullopt};
    condition.comparison = consume(text, ">=") ? ">=" : consume(text, "<=") ? "<=" : consume(text, "=") ? "=" : "";
    if (condition.comparison.empty())
        return std::nullopt;
    bool aroundWanted = condition.comparison == "=" && consumePlusMinus(text);
    if (aroundWanted) {
        condition.margin = number(text);
    } else {
        condition.value = number(text);
        if (condition.comparison == "=" && consumePlusMinus(text))
            condition.margin = number(text);
        if (!condition.value || (condition.comparison == "=" && !condition.margin))
            return std::nullopt;
    }
    if (!text.empty() || (condition.comparison == "=" && !condition.margin))
        return std::nullopt;
    return condition;
}

// Adds one condition to the targets, or says what is wrong with it.
std::optional<std::string> addCondition(std::string_view text, Targets& targets)
{
    std::optional<Condition> condition = readCondition(text);
    if (!condition)
        return quotedForMessage(text) + " is not a target such as rl>=30, vswr<=1.2, loss=+-0.1 or loss=10+-0.5";
    Quantity quantity = condition->quantity;
    bool isReturnLoss =
        quantity == Quantity::ReturnLoss || quantity == Quantity::ReturnLoss1 || quantity == Quantity::ReturnLoss2;
    bool isVswr = quantity == Quantity::Vswr || quantity == Quantity::Vswr1 || quantity == Quantity::Vswr2;
    std::string_view comparison = condition->comparison;
    bool isLoss = quantity == Quantity::Loss;

    if (isReturnLoss && comparison == ">=" && condition->value) {
        limitReflection(targets, quantity, reflectionForReturnLoss(*condition->value));
    } else if (isVswr && comparison == "<=" && condition->value && *condition->value > 1) {
        limitReflection(targets, quantity, reflectionForVswr(*condition->value));
    } else if (isLoss && comparison == "=" && *condition->margin > 0) {
        if (condition->value)
            targets.loss.push_back({LossTargetKind::Around, *condition->value, *condition->margin});
        else
            targets.loss.push_back({LossTargetKind::AroundWanted, 0, *condition->margin});
    } else if (isLoss && comparison == ">=" && condition->value) {
        targets.loss.push_back({LossTargetKind::AtLeast, *condition->value, oneSidedLossScaleDb});
    } else if (isLoss && comparison == "<=" && condition->value) {
        targets.loss.push_back({LossTargetKind::AtMost, *condition->value, oneSidedLossScaleDb});
    } else {
        return quotedForMessage(text) +
            " is not a usual target (rl>=X, vswr<=X with X > 1, loss=+-T or loss=A+-T with T > 0, loss>=X, "
            "loss<=X)";
    }
    return std::nullopt;
}

double lossMiss(const LossTarget& target, double lossDb, double wantedLossDb)
{
    switch (target.kind) {
    case LossTargetKind::AroundWanted: return std::fabs(lossDb - wantedLossDb) / target.scaleDb;
    case LossTargetKind::Around: return std::fabs(lossDb - target.centreDb) / target.scaleDb;
    case LossTargetKind::AtLeast: return std::max(0.0, target.centreDb - lossDb) / target.scaleDb;
    case LossTargetKind::AtMost: return std::max(0.0, lossDb - target.centreDb) / target.scaleDb;
    }
    return 0;
}

// The least miss of one target for a loss anywhere in [lowDb, highDb].
double lowestLossMiss(const LossTarget& target, double lowDb, double highDb, double wantedLossDb)
{
    auto distanceOutside = [lowDb, highDb](double centre) {
        return centre < lowDb ? lowDb - centre : centre > highDb ? centre - highDb : 0.0;
    };
    switch (target.kind) {
    case LossTargetKind::AroundWanted: return distanceOutside(wantedLossDb) / target.scaleDb;
    case LossTargetKind::Around: return distanceOutside(target.centreDb) / target.scaleDb;
    case LossTargetKind::AtLeast: return lossMiss(target, highDb, wantedLossDb);
    case LossTargetKind::AtMost: return lossMiss(target, lowDb, wantedLossDb);
    }
    return 0;
}

} // namespace

double Targets::lowestLossCost(double lowDb, double highDb, double wantedLossDb) const
{
    double worst = 0;
    for (const LossTarget& target : loss)
        worst = std::max(worst, lowestLossMiss(target, lowDb, highDb, wantedLossDb));
    return worst;
}

double Targets::reflectionCost(double reflection1, double reflection2) const
{
    return std::max(reflection1 / reflectionLimit1, reflection2 / reflectionLimit2);
}

double Targets::lossCost(double lossDb, double wantedLossDb) const
{
    double worst = 0;
    for (const LossTarget& target : loss)
        worst = std::max(worst, lossMiss(target, lossDb, wantedLossDb));
    return worst;
}

double Targets::cost(const JudgedFigures& figures, double wantedLossDb) const
{
    return std::max(reflectionCost(figures.reflection1, figures.reflection2), lossCost(figures.lossDb, wantedLossDb));
}

std::variant<Targets, TargetsError> parseTargets(std::string_view text)
{
    std::string compact = compacted(text);
    if (compact.empty())
        return TargetsError{quotedForMessage(text) + " has no target such as rl>=30 or loss=+-0.1"};
    Targets targets;
    targets.text = compact;
    std::string_view rest = compact;
    while (true) {
        std::size_t comma = rest.find(',');
        std::optional<std::string> problem = addCondition(rest.substr(0, comma), targets);
        if (problem)
            return TargetsError{*problem};
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return targets;
}

} // namespace velkaro::rf
