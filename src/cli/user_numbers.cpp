#include "cli/user_numbers.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace velkaro::cli {

namespace {

constexpr rf::PadType everyType[] = {rf::PadType::T, rf::PadType::Pi, rf::PadType::H,
                                     rf::PadType::O, rf::PadType::BridgedT, rf::PadType::L};

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A range FROM:TO:STEP as its values FROM + i STEP, each worked out from FROM
// so that no error builds up along a long range. TO is included when it is
// within rounding of a step.
Reading<std::vector<double>> readRange(std::string_view word)
{
    const std::vector<std::string_view> parts = splitAt(word, ':');
    if (parts.size() != 3)
        return "range " + quoted(word) + " is not FROM:TO:STEP";
    double bounds[3];
    for (int i = 0; i < 3; ++i) {
        const Reading<double> number = readFiniteNumber(parts[i]);
        if (const auto* why = std::get_if<std::string>(&number))
            return "range " + quoted(word) + ": " + *why;
        bounds[i] = std::get<double>(number);
    }
    const double from = bounds[0], to = bounds[1], step = bounds[2];
    if (!(step > 0))
        return "range " + quoted(word) + " needs a STEP above 0";
    if (to < from)
        return "range " + quoted(word) + " runs backwards: TO is below FROM";
    constexpr double roundingAllowance = 1e-9;
    const double steps = std::floor((to - from) / step + roundingAllowance);
    if (!(steps < static_cast<double>(maximumLosses)))
        return "range " + quoted(word) + " has more than " + std::to_string(maximumLosses) + " steps";
    std::vector<double> values;
    const auto count = static_cast<std::size_t>(steps) + 1;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(from + static_cast<double>(i) * step);
    return values;
}

} // namespace

Reading<double> readFiniteNumber(std::string_view word)
{
    std::string_view digits = word;
    if (digits.starts_with('+') && !digits.substr(1).starts_with('-'))
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || digits.starts_with('+') || error == std::errc::invalid_argument ||
        end != digits.data() + digits.size())
        return quoted(word) + " is not a number";
    if (error == std::errc::result_out_of_range) {
        // Too small a number is still a number (it rounds to 0 or a denormal);
        // too large one has no finite value.
        const double magnitude = std::strtod(std::string(digits).c_str(), nullptr);
        if (std::isinf(magnitude))
            return quoted(word) + " is not a finite number";
        value = magnitude;
    }
    if (!std::isfinite(value))
        return quoted(word) + " is not a finite number";
    return value;
}

Reading<double> readTermination(std::string_view word)
{
    Reading<double> number = readFiniteNumber(word);
    if (const double* value = std::get_if<double>(&number); value && !(*value > 0))
        return quoted(word) + " is not a positive number of ohm";
    return number;
}

Reading<double> readArm(std::string_view word)
{
    if (word == "open")
        return rf::open;
    Reading<double> number = readFiniteNumber(word);
    if (const double* value = std::get_if<double>(&number); value && *value < 0)
        return quoted(word) + " is not 0 or more ohm (0 is a short, open no resistor)";
    return number;
}

Reading<LossRequest> readLosses(std::string_view text)
{
    LossRequest request;
    if (text == "min") {
        request.minimum = true;
        return request;
    }
    for (std::string_view item : splitAt(text, ',')) {
        if (item.find(':') != std::string_view::npos) {
            Reading<std::vector<double>> range = readRange(item);
            if (auto* why = std::get_if<std::string>(&range))
                return std::move(*why);
            const auto& values = std::get<std::vector<double>>(range);
            if (request.lossesDb.size() + values.size() > maximumLosses)
                return "more than " + std::to_string(maximumLosses) + " losses";
            request.lossesDb.insert(request.lossesDb.end(), values.begin(), values.end());
            continue;
        }
        Reading<double> number = readFiniteNumber(item);
        if (auto* why = std::get_if<std::string>(&number))
            return std::move(*why);
        if (request.lossesDb.size() + 1 > maximumLosses)
            return "more than " + std::to_string(maximumLosses) + " losses";
        request.lossesDb.push_back(std::get<double>(number));
    }
    return request;
}

std::optional<rf::PadType> padTypeNamed(std::string_view name)
{
    for (rf::PadType type : everyType)
        if (rf::padTypeName(type) == name)
            return type;
    return std::nullopt;
}

Reading<TypeRequest> readTypes(std::string_view text)
{
    TypeRequest request;
    if (text == "all") {
        request.all = true;
        request.types.assign(std::begin(everyType), std::end(everyType));
        return request;
    }
    for (std::string_view name : splitAt(text, ',')) {
        const std::optional<rf::PadType> type = padTypeNamed(name);
        if (!type)
            return "unknown type " + quoted(name) + " (t, pi, h, o, bridged-t, l or all)";
        request.types.push_back(*type);
    }
    return request;
}

} // namespace velkaro::cli
