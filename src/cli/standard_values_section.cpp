// Standard values chosen together for the arms (--series, --parts,
// --prefer): the parts of each arm, and the pad as built from them beside
// the pad with each arm rounded alone.

#include "cli/buildable_options.hpp"
#include "cli/common_options.hpp"
#include "cli/pad_as_built.hpp"
#include "cli/section.hpp"

#include <CLI/CLI.hpp>

#include <array>

namespace velkaro::cli {

namespace {

// The figures of a pad as built, in the order both machine outputs list them.
struct BuildFigure {
    const char* name;
    Unit unit;
    double (*value)(const rf::StandardBuild&);
};
constexpr std::array<BuildFigure, 8> buildFigures{{
    {"ri1_ohm", Unit::Ohm, [](const rf::StandardBuild& b) { return b.analysis.port1.resistance; }},
    {"ri2_ohm", Unit::Ohm, [](const rf::StandardBuild& b) { return b.analysis.port2.resistance; }},
    {"return_loss1_db", Unit::ReturnLossDb, [](const rf::StandardBuild& b) { return b.analysis.port1.returnLossDb; }},
    {"return_loss2_db", Unit::ReturnLossDb, [](const rf::StandardBuild& b) { return b.analysis.port2.returnLossDb; }},
    {"vswr1", Unit::None, [](const rf::StandardBuild& b) { return b.analysis.port1.vswr; }},
    {"vswr2", Unit::None, [](const rf::StandardBuild& b) { return b.analysis.port2.vswr; }},
    {"loss_db", Unit::Db, [](const rf::StandardBuild& b) { return b.analysis.lossDb; }},
    {"loss_error_db", Unit::DbError, [](const rf::StandardBuild& b) { return b.lossErrorDb; }},
}};
// How the text names them, in the same order.
constexpr std::array<const char*, buildFigures.size()> buildFigureLabels{
    "Ri1", "Ri2", "return loss 1", "return loss 2", "VSWR 1", "VSWR 2", "loss", "loss error"};

constexpr std::size_t mostPartsPerArm = 2;

Number ohms(double value) { return {value, Unit::Ohm}; }

Field buildFields(const char* name, const rf::StandardBuild& build)
{
    Group fields;
    for (const BuildFigure& figure : buildFigures)
        fields.push_back(
            {figure.name, std::string(name) + "_" + figure.name, Number{figure.value(build), figure.unit}});
    return {name, "", std::move(fields)};
}

// The parts of an arm, as the text shows them: "1.2 kohm + 39 ohm".
Words partsWords(const rf::ArmBuild& arm)
{
    switch (arm.connection) {
    case rf::Connection::Single: return ohms(arm.first);
    case rf::Connection::Series: return {ohms(arm.first), " + ", ohms(arm.second)};
    case rf::Connection::Parallel: return {ohms(arm.first), " || ", ohms(arm.second)};
    }
    return {};
}

Group armFields(const rf::ArmBuild& arm)
{
    const std::string connection(rf::connectionName(arm.connection));
    Groups parts;
    const std::vector<double> partOhms = arm.parts();
    for (std::size_t p = 0; p < partOhms.size(); ++p)
        parts.push_back(
            {{"ohm", "part" + std::to_string(p + 1) + "_ohm", ohms(partOhms[p])}, {"connection", "", connection}});
    return {{"chosen_ohm", "chosen_ohm", ohms(arm.ohm())},
        // The CSV names the connection once per arm, the JSON in each part.
        {"", "connection", connection}, {"parts", "", std::move(parts)}};
}

class StandardValuesSection : public Section {
public:
    void addOptions(CLI::App& group) override
    {
        series_ = group.add_option("--series")
                      ->description("standard values for the arms, chosen together: E6, E12, E24, E48, E96 or E192")
                      ->type_name("SERIES")
                      ->check(readingInto(request_.series, readSeries, ""));
        group.add_option("--parts")
            ->description("standard resistors per arm: 1, or 2 for the best series or parallel pair (default 1)")
            ->type_name("1|2")
            ->needs(series_)
            ->check(readingInto(request_.parts, readPartsPerArm, ""));
        group.add_option("--prefer")
            ->description("what the choice puts first: return-loss (the default) or loss")
            ->type_name("return-loss|loss")
            ->needs(series_)
            ->check(readingInto(request_.preference, readPreference, ""));
    }

    bool wanted() const override { return series_->count() > 0; }

    CsvColumns csvColumns() const override
    {
        CsvColumns columns{{"chosen_ohm", "connection"}, {}};
        for (std::size_t p = 1; p <= mostPartsPerArm; ++p)
            columns.eachResistor.push_back("part" + std::to_string(p) + "_ohm");
        for (const char* build : {"built", "nearest"})
            for (const BuildFigure& figure : buildFigures)
                columns.network.push_back(std::string(build) + "_" + figure.name);
        return columns;
    }

    rf::Result<Figures> compute(const NetworkReport& network) const override
    {
        rf::Result<rf::StandardChoice> choice = rf::chooseStandardValues(
            network.pad, lossToMeet(network), request_.series, request_.parts, request_.preference);
        if (!choice)
            return choice.error();
        const rf::StandardBuild& chosen = choice->chosen;
        const rf::StandardBuild& nearest = choice->nearest;
        Figures figures;
        for (const rf::ArmBuild& arm : chosen.arms)
            figures.resistors.push_back(armFields(arm));
        figures.network = {buildFields("built", chosen), buildFields("nearest", nearest)};

        figures.text.push_back(heading());
        Table arms{{{"", "ideal", "chosen", "parts", "rounded alone"}}};
        for (std::size_t r = 0; r < chosen.arms.size(); ++r) {
            const rf::Resistor& ideal = network.pad.resistors[r];
            arms.rows.push_back({ideal.name, ohms(ideal.ohm), ohms(chosen.arms[r].ohm()), partsWords(chosen.arms[r]),
                ohms(nearest.arms[r].ohm())});
        }
        figures.text.push_back(std::move(arms));
        Table asBuilt{{{"as built", "chosen together", "rounded alone"}}};
        for (std::size_t f = 0; f < buildFigures.size(); ++f) {
            const BuildFigure& figure = buildFigures[f];
            asBuilt.rows.push_back({buildFigureLabels[f], Number{figure.value(chosen), figure.unit},
                Number{figure.value(nearest), figure.unit}});
        }
        figures.text.push_back(std::move(asBuilt));
        figures.chosen = ChosenValues{std::move(choice.value().chosen), description()};
        return figures;
    }

private:
    // "standard values, E24, one part per arm, chosen together for return loss, then loss:"
    Words heading() const
    {
        const bool pairs = request_.parts == rf::PartsPerArm::Two;
        const bool returnLossFirst = request_.preference == rf::Preference::ReturnLoss;
        return {"standard values, ", std::string(rf::seriesName(request_.series)),
            pairs ? ", up to two parts per arm" : ", one part per arm", ", chosen together for ",
            returnLossFirst ? "return loss, then loss:" : "loss, then return loss:"};
    }

    // Where the values were chosen from, for the exports: "E96, one part per arm".
    std::string description() const
    {
        const bool pairs = request_.parts == rf::PartsPerArm::Two;
        return std::string(rf::seriesName(request_.series)) +
            (pairs ? ", one part or a pair per arm" : ", one part per arm");
    }

    rf::SeriesRequest request_{rf::ESeries::E24};
    CLI::Option* series_ = nullptr;
};

} // namespace

std::unique_ptr<Section> makeStandardValuesSection() { return std::make_unique<StandardValuesSection>(); }

} // namespace velkaro::cli
