// The power in every resistor both ways round and the chip size each needs
// (--power, --rating, --derate), in the pad as built when standard values
// were chosen and in the ideal pad otherwise.

#include "cli/buildable_options.hpp"
#include "cli/common_options.hpp"
#include "cli/pad_as_built.hpp"
#include "cli/section.hpp"

#include "rf/pad_power.hpp"
#include "rf/power_units.hpp"

#include <CLI/CLI.hpp>

namespace velkaro::cli {

namespace {

Number watts(double value) { return {value, Unit::Watt}; }

// Forward and reverse, and with `withMax` the larger of the two; each CSV
// column is `csvStem` and the way round, as "load_power_forward_w".
Group twoWays(const rf::TwoWayWatts& power, const std::string& csvStem, bool withMax)
{
    auto column = [&](const char* way) { return csvStem.empty() ? std::string() : csvStem + way + "_w"; };
    Group fields{
        {"forward", column("forward"), watts(power.forward)}, {"reverse", column("reverse"), watts(power.reverse)}};
    if (withMax)
        fields.push_back({"max", column("max"), watts(power.max())});
    return fields;
}

Group resistorFields(const rf::ResistorPower& power)
{
    Group fields;
    // The share of each part of a pair, in the JSON beside the part itself.
    if (power.parts.size() > 1) {
        Groups parts;
        for (const rf::TwoWayWatts& part : power.parts)
            parts.push_back({{"power_w", "", twoWays(part, "", true)}});
        fields.push_back({"parts", "", std::move(parts)});
    }
    fields.push_back({"power_w", "", twoWays(power.watts, "power_", true)});
    Value size;
    if (power.size)
        size = std::string(power.size->name);
    fields.push_back({"size", "size", std::move(size)});
    return fields;
}

class PowerSection : public Section {
public:
    void addOptions(CLI::App& group) override
    {
        power_ = group.add_option("--power")
                     ->description("power available from the source, with its unit: W, mW, dBm, dBW, dBuV or dBmV "
                                   "(the voltages across Ro1)")
                     ->type_name("P")
                     ->check(CLI::Validator(
                         [this](std::string& word) -> std::string {
                             powerText_ = word;
                             return powerProblem(word).value_or("");
                         },
                         ""));
        group.add_option("--rating")
            ->description("the chip sizes to choose from, comma-separated; alone or by default all of 0402, 0603, "
                          "0805, 1206, 2010 and 2512")
            ->type_name("[SIZES]")
            ->expected(0, 1)
            ->needs(power_)
            ->check(readingInto(sizes_.allowed, readChipSizes, ""));
        group.add_option("--derate")
            ->description("the share of its rated power a part may carry (default 50%)")
            ->type_name("PCT")
            ->needs(power_)
            ->check(readingInto(sizes_.derating, readDerating, ""));
    }

    bool wanted() const override { return power_->count() > 0; }

    CsvColumns csvColumns() const override
    {
        CsvColumns columns{{"power_forward_w", "power_reverse_w", "power_max_w", "size"}, {"available_power_w"}};
        for (const char* what : {"load", "source", "dissipated"})
            for (const char* way : {"forward", "reverse"})
                columns.network.push_back(std::string(what) + "_power_" + way + "_w");
        return columns;
    }

    std::optional<std::string> refusal(const NetworkReport& network) const override
    {
        const auto available = availablePower(network);
        if (const auto* error = std::get_if<rf::PowerError>(&available))
            return "--power: " + error->message;
        return std::nullopt;
    }

    rf::Result<Figures> compute(const NetworkReport& network) const override
    {
        const PadAsBuilt built = padAsBuilt(network);
        rf::Result<rf::PadPower> computed =
            rf::padPower(built.pad, built.arms, std::get<double>(availablePower(network)), sizes_);
        if (!computed)
            return computed.error();
        const rf::PadPower& power = *computed;

        Figures figures;
        for (const rf::ResistorPower& resistor : power.resistors)
            figures.resistors.push_back(resistorFields(resistor));
        figures.network = {
            {"available_power_w", "available_power_w", watts(power.availableWatts)},
            {"load_power_w", "", twoWays(power.loadWatts, "load_power_", false)},
            {"source_power_w", "", twoWays(power.sourceWatts, "source_power_", false)},
            {"dissipated_power_w", "", twoWays(power.dissipatedWatts, "dissipated_power_", false)},
        };

        figures.text.push_back(Words{"power, ", watts(power.availableWatts),
            " available; forward: source at port 1, reverse: source at port 2; "
            "sizes derated to ",
            Number{sizes_.derating, Unit::Fraction}, ":"});
        Table table{{{"", "forward", "reverse", "max", "size"}}};
        for (std::size_t r = 0; r < power.resistors.size(); ++r) {
            const rf::ResistorPower& resistor = power.resistors[r];
            table.rows.push_back({network.pad.resistors[r].name, watts(resistor.watts.forward),
                watts(resistor.watts.reverse), watts(resistor.watts.max()),
                resistor.size ? std::string(resistor.size->name) : std::string("none")});
            if (resistor.parts.size() > 1) {
                const std::vector<double> partOhms = built.arms[r].parts();
                for (std::size_t p = 0; p < resistor.parts.size(); ++p)
                    table.rows.push_back({{"  ", Number{partOhms[p], Unit::Ohm}}, watts(resistor.parts[p].forward),
                        watts(resistor.parts[p].reverse), watts(resistor.parts[p].max()), ""});
            }
        }
        table.rows.push_back({"load", watts(power.loadWatts.forward), watts(power.loadWatts.reverse)});
        table.rows.push_back(
            {"dissipated", watts(power.dissipatedWatts.forward), watts(power.dissipatedWatts.reverse)});
        table.rows.push_back({"from source", watts(power.sourceWatts.forward), watts(power.sourceWatts.reverse)});
        figures.text.push_back(std::move(table));
        return figures;
    }

private:
    // The watts of a level in dBm or dBuV follow from the source's termination.
    std::variant<double, rf::PowerError> availablePower(const NetworkReport& network) const
    {
        return rf::parseAvailablePower(powerText_, network.pad.ro1);
    }

    std::string powerText_;
    rf::SizeChoice sizes_;
    CLI::Option* power_ = nullptr;
};

} // namespace

std::unique_ptr<Section> makePowerSection() { return std::make_unique<PowerSection>(); }

} // namespace velkaro::cli
