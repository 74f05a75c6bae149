// The buildable pad: standard values chosen together (--series, --parts,
// --prefer), the power in every resistor both ways round and the chip size
// each needs (--power, --rating, --derate), and the worst case and yield over
// the parts' tolerance (--tolerance, --yield, --seed, --distribution,
// --spec). The figures are those of the pad as built from the chosen values
// when --series is given, and of the ideal pad otherwise.

#include "cli/aligned_table.hpp"
#include "cli/buildable_options.hpp"
#include "cli/common_options.hpp"
#include "cli/engineering_notation.hpp"
#include "cli/section.hpp"

#include "rf/power_units.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkaro::cli {

namespace {

constexpr double percent = 100;

// What compute hands to the writing methods. It owns copies of the resistors' names and ideal
// values, because the writers are given this object and not the network. Index r means the same
// resistor in names, idealOhms, the arms of both builds and the resistors of the power report.
struct BuildableFigures : SectionFigures {
    std::vector<std::string> names; // the resistors', in the pad's order
    std::vector<double> idealOhms;  // likewise
    rf::BuildableReport report;
    std::string choice; // how the standard values were chosen, for the exports

    std::optional<ChosenValues> chosenValues() const override
    {
        // Without a choice of standard values there is nothing to pass on. With one, the values
        // chosen together are handed over, not those rounded alone.
        if (!report.choice)
            return std::nullopt;
        return ChosenValues{report.choice->chosen, choice};
    }
    std::optional<rf::PadPower> padPower() const override { return report.power; }
};

// "E96, one part per arm"
std::string choiceDescription(const rf::SeriesRequest& request)
{
    // Two parts is a limit and not a demand: an arm may still be built from one, and the wording
    // says so.
    const bool pairs = request.parts == rf::PartsPerArm::Two;
    return std::string(rf::seriesName(request.series)) + (pairs ? ", one part or a pair per arm" : ", one part per arm");
}

// Rows of cells printed in aligned columns, each row indented.
void appendTable(TextBuffer& out, const TableRows& rows) { out.append(alignedTable(rows)); }

void appendLine(TextBuffer& out, const std::string& line)
{
    out.append(line);
    out.append('\n');
}

std::string percentText(double fraction) { return plain(fraction * percent, "%"); }

// A perfect match reflects nothing, so its return loss is infinite; the tables print a word for
// it.
std::string returnLossText(double db) { return std::isinf(db) ? "matched" : plain(db, "dB"); }

// A positive figure gets an explicit plus, a negative one brings its own minus, and 0 has no sign.
std::string signedDb(double db)
{
    std::string sign = db > 0 ? "+" : "";
    return sign + plain(db, "dB");
}

std::string partsText(const rf::ArmBuild& arm)
{
    // There is no default case, so a compiler can warn when a connection is added and not handled
    // here. The empty return below is reached only by a value outside the three.
    switch (arm.connection) {
    case rf::Connection::Single: return withPrefix(arm.first, "ohm");
    case rf::Connection::Series: return withPrefix(arm.first, "ohm") + " + " + withPrefix(arm.second, "ohm");
    case rf::Connection::Parallel: return withPrefix(arm.first, "ohm") + " || " + withPrefix(arm.second, "ohm");
    }
    return {};
}

// The table says "none" where the JSON has null and the CSV an empty cell.
std::string sizeText(const std::optional<rf::ChipSize>& size)
{
    return size ? std::string(size->name) : std::string("none");
}

// The figures of a pad as built, of its worst case and of its yield run,
// each named once for both the JSON fields and the CSV columns, in the
// order both list them.
struct BuildField {
    const char* name;
    // A function and not a pointer to a member, because most of these figures lie inside analysis
    // and its ports, deeper than one member pointer reaches.
    double (*value)(const rf::StandardBuild&);
};
// csvColumns takes the names from this array and writeCsv the values, so one new entry reaches the
// header, the cells and the JSON together. The stated size must equal the number of entries: a
// spare element would hold a null function that the writers then call. The text table names its
// rows itself and needs its own line.
constexpr std::array<BuildField, 8> buildFields{{
    {"ri1_ohm", [](const rf::StandardBuild& b) { return b.analysis.port1.resistance; }},
    {"ri2_ohm", [](const rf::StandardBuild& b) { return b.analysis.port2.resistance; }},
    {"return_loss1_db", [](const rf::StandardBuild& b) { return b.analysis.port1.returnLossDb; }},
    {"return_loss2_db", [](const rf::StandardBuild& b) { return b.analysis.port2.returnLossDb; }},
    {"vswr1", [](const rf::StandardBuild& b) { return b.analysis.port1.vswr; }},
    {"vswr2", [](const rf::StandardBuild& b) { return b.analysis.port2.vswr; }},
    {"loss_db", [](const rf::StandardBuild& b) { return b.analysis.lossDb; }},
    {"loss_error_db", [](const rf::StandardBuild& b) { return b.lossErrorDb; }},
}};

struct WorstCaseField {
    const char* name;
    // Points at one Range inside WorstCaseDb; the writers apply it to the result at hand with .*
    // and get both ends.
    rf::Range rf::WorstCaseDb::*range;
};
// Each entry makes two CSV columns, low and then high. appendWorstCaseText lists its rows by
// itself, so a field added here does not show up in the text.
constexpr std::array<WorstCaseField, 5> worstCaseFields{{
    {"loss_db", &rf::WorstCaseDb::lossDb},
    {"return_loss1_db", &rf::WorstCaseDb::returnLoss1Db},
    {"return_loss2_db", &rf::WorstCaseDb::returnLoss2Db},
    {"ri1_ohm", &rf::WorstCaseDb::ri1},
    {"ri2_ohm", &rf::WorstCaseDb::ri2},
}};

struct YieldField {
    const char* name;
    // Points at one set of percentiles, whose values stand in the order of
    // rf::reportedPercentiles.
    rf::PercentileValues rf::YieldResult::*percentiles;
};
// Each entry makes one CSV column per reported percentile and one object in the JSON.
constexpr std::array<YieldField, 3> yieldFields{{
    {"loss_db", &rf::YieldResult::lossDb},
    {"return_loss1_db", &rf::YieldResult::returnLoss1Db},
    {"return_loss2_db", &rf::YieldResult::returnLoss2Db},
}};

// A JSON array [low, high], null for an unbounded end.
void writeRange(JsonObject& object, std::string_view name, rf::Range range)
{
    // The key goes through the object, and the array is then written straight to its text, so
    // nothing may come between the two.
    object.key(name);
    TextBuffer& out = object.text();
    out.append('[');
    // JSON has no way to write infinity or NaN. A return loss range whose high end is a perfect
    // match comes out as [low, null].
    auto value = [&out](double number) {
        if (std::isfinite(number))
            appendShortest(out, number);
        else
            out.append("null");
    };
    value(range.low);
    out.append(',');
    value(range.high);
    out.append(']');
}

// The larger direction is asked for where a part has to carry the power, in a resistor or one part
// of a pair. The pad's load, source and dissipated powers go without it.
void writeTwoWay(JsonObject& object, std::string_view name, const rf::TwoWayWatts& watts, bool withMax)
{
    object.object(name, [&](JsonObject& inner) {
        inner.number("forward", watts.forward);
        inner.number("reverse", watts.reverse);
        if (withMax)
            inner.number("max", watts.max());
    });
}

void writeBuilt(JsonObject& object, std::string_view name, const rf::StandardBuild& build)
{
    object.object(name, [&](JsonObject& inner) {
        for (const BuildField& field : buildFields)
            inner.number(field.name, field.value(build));
    });
}

void writePercentiles(JsonObject& object, std::string_view name, const rf::PercentileValues& values)
{
    object.object(name, [&](JsonObject& inner) {
        // The index ties the two arrays together: values[p] belongs to the percentile at the same
        // place, and that percentile's number, as text, is the key.
        for (std::size_t p = 0; p < rf::reportedPercentiles.size(); ++p)
            inner.number(std::to_string(rf::reportedPercentiles[p]), values[p]);
    });
}

// Writes every digit of a 64-bit number. A double would round a seed above 2^53.
void appendInteger(TextBuffer& out, std::uint64_t value) { out.append(std::to_string(value)); }

// The share of the builds that met the criteria; the run must have had some.
double passFraction(const rf::YieldResult& yield)
{
    // Both counts become doubles before the division, as integers would give 0 for any share below
    // one: 950 of 1000 is 0.95. The caller must have checked that passed holds a value.
    return static_cast<double>(*yield.passed) / static_cast<double>(yield.builds);
}

// The CSV's columns for each resistor, r1_chosen_ohm ... r5_size: as many
// for the chosen values as for the power.
constexpr std::size_t columnsPerResistor = 4;
using ResistorColumns = std::array<const char*, columnsPerResistor>;
// These names stand in the order in which writeCsv fills the cells of an arm: its total, the
// connection, the first part and the second. Reordering one without the other mislabels the data.
constexpr ResistorColumns chosenColumns{"chosen_ohm", "connection", "part1_ohm", "part2_ohm"};
// The same four places for the power: forward, reverse, the larger of the two and the size, again
// in the order of writeCsv.
constexpr ResistorColumns powerColumns{"power_forward_w", "power_reverse_w", "power_max_w", "size"};

// Holds the options and turns them into figures for each network. addOptions must run first, as it
// sets the option pointers that wanted, compute and csvColumns read; parsing then fills in the
// choices. compute builds a request from them for one network, and the writers render the figures
// it returned. The headings in the text also read the choices kept here, so the object is needed
// until the last output is written.
class BuildableSection : public Section {
public:
    // Some checks registered here capture this object and write to its members while the command
    // line is parsed, so it must stay alive and at the same address until then.
    void addOptions(CLI::App& command) override
    {
        CLI::Option_group* group = command.add_option_group("Buildable pad");
        // The pointer is kept for two uses: the options below name it in needs, so it has to be
        // added before them, and later methods ask its count to learn whether it was given.
        series_ = group->add_option("--series")
                      ->description("standard values for the arms, chosen together: E6, E12, E24, E48, E96 or E192")
                      ->type_name("SERIES")
                      ->check(readingInto(seriesChoice_.series, readSeries, ""));
        group->add_option("--parts")
            ->description("standard resistors per arm: 1, or 2 for the best series or parallel pair (default 1)")
            ->type_name("1|2")
            ->needs(series_)
            ->check(readingInto(seriesChoice_.parts, readPartsPerArm, ""));
        group->add_option("--prefer")
            ->description("what the choice puts first: return-loss (the default) or loss")
            ->type_name("return-loss|loss")
            ->needs(series_)
            ->check(readingInto(seriesChoice_.preference, readPreference, ""));
        // The word is stored as typed and not as watts, because a voltage unit gives watts only
        // with Ro1, which differs from network to network.
        power_ = group->add_option("--power")
                     ->description("power available from the source, with its unit: W, mW, dBm, dBW, dBuV or dBmV "
                                   "(the voltages across Ro1)")
                     ->type_name("P")
                     ->check(CLI::Validator(
                         [this](std::string& word) -> std::string {
                             powerText_ = word;
                             // An empty string tells CLI11 that the word is accepted; anything
                             // else is shown as the error.
                             return powerProblem(word).value_or("");
                         },
                         ""));
        // The sizes may be left out, and the choice then stays the default set, as if the option
        // had not been given.
        group->add_option("--rating")
            ->description("the chip sizes to choose from, comma-separated; alone or by default all of 0402, 0603, "
                          "0805, 1206, 2010 and 2512")
            ->type_name("[SIZES]")
            ->expected(0, 1)
            ->needs(power_)
            ->check(readingInto(sizes_.allowed, readChipSizes, ""));
        group->add_option("--derate")
            ->description("the share of its rated power a part may carry (default 50%)")
            ->type_name("PCT")
            ->needs(power_)
            ->check(readingInto(sizes_.derating, readDerating, ""));
        tolerance_ = group->add_option("--tolerance")
                         ->description("tolerance of every part, as 1%: the worst case over every combination")
                         ->type_name("PCT")
                         ->check(readingInto(toleranceValue_, readTolerance, ""));
        // The builds are drawn within the tolerance, so the run cannot do without it. The seed,
        // distribution and criteria need --yield in turn, and through it the tolerance.
        yield_ = group->add_option("--yield")
                     ->description("a Monte Carlo run of N builds within the tolerance: percentiles and yield")
                     ->type_name("N")
                     ->needs(tolerance_)
                     ->check(readingInto(yieldChoice_.builds, readBuildCount, ""));
        group->add_option("--seed")
            ->description("the seed of the run (default 1): the same seed gives the same figures anywhere")
            ->type_name("S")
            ->needs(yield_)
            ->check(readingInto(yieldChoice_.seed, readSeed, ""));
        group->add_option("--distribution")
            ->description("how parts spread: uniform within the tolerance (the default), or gauss with the "
                          "tolerance as 3 sigma")
            ->type_name("uniform|gauss")
            ->needs(yield_)
            ->check(readingInto(yieldChoice_.distribution, readDistribution, ""));
        // Written out by hand because two members are filled from one word: the parsed criteria
        // for the run and the word itself for the line that reports the yield.
        acceptance_ = group->add_option("--spec")
                    ->description("what a build must meet, as \"rl>=20,loss=10+-0.5\": the yield counts them")
                    ->type_name("CRITERIA")
                    ->needs(yield_)
                    ->check(CLI::Validator(
                        [this](std::string& word) -> std::string {
                            Reading<rf::Acceptance> criteria = readAcceptance(word);
                            // A refused word leaves before either member is touched, so the
                            // criteria and their text stay from the same word.
                            if (auto* why = std::get_if<std::string>(&criteria))
                                return *why;
                            yieldChoice_.criteria = std::get<rf::Acceptance>(criteria);
                            acceptanceText_ = word;
                            return {};
                        },
                        ""));
    }

    bool wanted() const override
    {
        // Three options are enough to ask about. Each of the others needs one of them, directly or
        // through --yield, and cannot be given alone.
        return series_->count() > 0 || power_->count() > 0 || tolerance_->count() > 0;
    }

    // Only what was asked for is put in the request, and the report's parts are tested for
    // presence from there on. A failure adds one message to errors and returns null, with no
    // partial figures.
    std::unique_ptr<SectionFigures> compute(const NetworkReport& network, std::vector<std::string>& errors) const override
    {
        const rf::Pad& pad = network.pad;
        // Returns nullptr so that a caller can report and leave in one statement; it converts to
        // the empty unique_ptr that compute returns. The pad's type goes in front, to tell which
        // pad of the run the message is about.
        auto fail = [&](const std::string& message) {
            errors.push_back(std::string(rf::padTypeName(pad.type)) + " pad: " + message);
            return nullptr;
        };
        rf::BuildRequest request;
        if (series_->count() > 0) {
            request.series = seriesChoice_;
        }
        if (power_->count() > 0) {
            // Parsed afresh for each network, since ro1 may change the watts: 1 V across 50 ohm is
            // 20 mW, but across 75 ohm about 13.3 mW. The earlier check of the word used a fixed
            // resistance, so the error is still looked at.
            auto watts = rf::parseAvailablePower(powerText_, pad.ro1);
            if (auto* error = std::get_if<rf::PowerError>(&watts))
                return fail("--power: " + error->message);
            request.power = rf::PowerRequest{std::get<double>(watts), sizes_};
        }
        // The count decides and not the value, because 0 is both the member's start and a
        // tolerance a user may ask for.
        if (tolerance_->count() > 0)
            request.tolerance = toleranceValue_;
        if (yield_->count() > 0)
            request.yield = yieldChoice_;

        // A design is judged against its wanted loss, an analysed network
        // against its own loss as entered.
        double wanted = network.wantedLossDb.value_or(network.analysis.lossDb);
        rf::Result<rf::BuildableReport> report = rf::buildablePad(pad, wanted, request);
        if (!report)
            return fail(report.error().message);
        auto figures = std::make_unique<BuildableFigures>();
        // Copied in the pad's order, which is the order of the report's arms and resistors.
        for (const rf::Resistor& resistor : pad.resistors) {
            figures->names.push_back(resistor.name);
            figures->idealOhms.push_back(resistor.ohm);
        }
        // Left empty when no series was asked for; chosenValues returns nothing in that case when
        // the report has no choice.
        if (request.series)
            figures->choice = choiceDescription(*request.series);
        figures->report = std::move(report.value());
        return figures;
    }

    void writeText(const SectionFigures& section, TextBuffer& out) const override
    {
        // The cast is unchecked: the figures must come from this class's compute. The other
        // writers rely on the same.
        const auto& figures = static_cast<const BuildableFigures&>(section);
        const rf::BuildableReport& report = figures.report;
        if (report.choice)
            appendChoiceText(figures, *report.choice, out);
        // The whole report is passed and not just the power, because a pair's rows take the values
        // of its parts from the choice.
        if (report.power)
            appendPowerText(figures, report, out);
        if (report.worstCase)
            appendWorstCaseText(*report.worstCase, out);
        if (report.yield)
            appendYieldText(*report.yield, out);
    }

    // Writes the figures of the network as a whole. Those that belong to one resistor go through
    // writeResistorJson, which gets that resistor's own object.
    void writeJson(const SectionFigures& section, JsonObject& network) const override
    {
        const rf::BuildableReport& report = static_cast<const BuildableFigures&>(section).report;
        if (report.choice) {
            writeBuilt(network, "built", report.choice->chosen);
            writeBuilt(network, "nearest", report.choice->nearest);
        }
        if (report.power) {
            network.number("available_power_w", report.power->availableWatts);
            writeTwoWay(network, "load_power_w", report.power->loadWatts, false);
            writeTwoWay(network, "source_power_w", report.power->sourceWatts, false);
            writeTwoWay(network, "dissipated_power_w", report.power->dissipatedWatts, false);
        }
        if (report.worstCase) {
            network.object("worst_case", [&](JsonObject& worst) {
                // The dot binds tighter than .*, so field.range is read first and then applied to
                // the worst case in parentheses.
                for (const WorstCaseField& field : worstCaseFields)
                    writeRange(worst, field.name, (*report.worstCase).*field.range);
            });
        }
        if (report.yield)
            writeYieldJson(*report.yield, network);
    }

    // The index is the resistor's place in the pad and picks both its arm and its power, so it
    // must be below the number of resistors.
    void writeResistorJson(const SectionFigures& section, std::size_t index, JsonObject& resistor) const override
    {
        const rf::BuildableReport& report = static_cast<const BuildableFigures&>(section).report;
        if (report.choice) {
            const rf::ArmBuild& arm = report.choice->chosen.arms[index];
            resistor.number("chosen_ohm", arm.ohm());
            resistor.key("parts");
            TextBuffer& out = resistor.text();
            out.append('[');
            std::vector<double> parts = arm.parts();
            for (std::size_t p = 0; p < parts.size(); ++p) {
                // A comma goes before each part but the first, which gives "[{...},{...}]" for a
                // pair and "[{...}]" for one part.
                out.append(p == 0 ? std::string_view("{") : std::string_view(",{"));
                JsonObject part(out);
                part.number("ohm", parts[p]);
                part.string("connection", rf::connectionName(arm.connection));
                // A lone part carries all of its resistor's power, which the resistor's own
                // "power_w" below already states. For a pair, p must mean the same part in
                // arm.parts() and in the power report.
                if (report.power && parts.size() > 1)
                    writeTwoWay(part, "power_w", report.power->resistors[index].parts[p], true);
                out.append('}');
            }
            out.append(']');
        }
        if (report.power) {
            const rf::ResistorPower& power = report.power->resistors[index];
            writeTwoWay(resistor, "power_w", power.watts, true);
            // Without a fitting size the field is still written, as null, so that it is there
            // whenever the power is.
            if (power.size) {
                resistor.string("size", power.size->name);
            } else {
                resistor.key("size");
                resistor.text().append("null");
            }
        }
    }

    // The columns depend on the options alone and so are the same for each network, however many
    // resistors it has. writeCsv depends on what the report holds, and the two must go through
    // their blocks in one order: choice, power, worst case, yield.
    std::vector<std::string> csvColumns() const override
    {
        std::vector<std::string> columns;
        // Gives each resistor number up to rf::maxResistors its four columns, counted from 1:
        // r1_chosen_ohm, r1_connection and so on, then r2_chosen_ohm.
        auto each = [&columns](const ResistorColumns& stems) {
            for (std::size_t r = 1; r <= rf::maxResistors; ++r)
                for (const char* stem : stems) {
                    std::string column = "r";
                    column += std::to_string(r);
                    column += '_';
                    column += stem;
                    columns.push_back(std::move(column));
                }
        };
        if (series_->count() > 0) {
            each(chosenColumns);
            // All the fields of one build come before those of the other, as in built_ri1_ohm ...
            // built_loss_error_db, nearest_ri1_ohm. writeCsv lists the two builds in this order
            // too.
            for (const char* build : {"built", "nearest"})
                for (const BuildField& field : buildFields)
                    columns.push_back(std::string(build) + "_" + field.name);
        }
        if (power_->count() > 0) {
            each(powerColumns);
            columns.push_back("available_power_w");
            // Gives six names, from load_power_forward_w and load_power_reverse_w to
            // dissipated_power_reverse_w, in the order of the pointers writeCsv loops over.
            for (const char* what : {"load", "source", "dissipated"})
                for (const char* way : {"forward", "reverse"})
                    columns.push_back(std::string(what) + "_power_" + way + "_w");
        }
        if (tolerance_->count() > 0)
            for (const WorstCaseField& field : worstCaseFields)
                for (const char* end : {"low", "high"})
                    columns.push_back(std::string("worst_") + field.name + "_" + end);
        // The build count and seed come first, then every percentile of one figure before the next
        // figure's.
        if (yield_->count() > 0) {
            columns.push_back("yield_builds");
            columns.push_back("yield_seed");
            for (const YieldField& field : yieldFields)
                for (int p : rf::reportedPercentiles)
                    columns.push_back(std::string("yield_") + field.name + "_p" + std::to_string(p));
            // The matching cell is written when yield.passed has a value, so the run must set it
            // whenever criteria were given, or rows would be a cell short.
            if (acceptance_->count() > 0)
                columns.push_back("pass_fraction");
        }
        return columns;
    }

    void writeCsv(const SectionFigures* section, CsvRow& row) const override
    {
        // No figures for this network still means one empty cell for each column, which keeps the
        // cells of any later section under their titles. The count is taken once, in the loop's
        // start, since csvColumns builds its whole list on each call.
        if (!section) {
            for (std::size_t i = 0, n = csvColumns().size(); i < n; ++i)
                row.empty();
            return;
        }
        const auto& figures = static_cast<const BuildableFigures&>(*section);
        const rf::BuildableReport& report = figures.report;
        std::size_t resistors = figures.names.size();
        // Every resistor column the pad has, and empty ones for those it has not.
        auto eachResistor = [&row, resistors](auto writeResistor) {
            for (std::size_t r = 0; r < rf::maxResistors; ++r) {
                if (r < resistors)
                    writeResistor(r);
                else
                    for (std::size_t i = 0; i < columnsPerResistor; ++i)
                        row.empty();
            }
        };
        if (report.choice) {
            eachResistor([&](std::size_t r) {
                const rf::ArmBuild& arm = report.choice->chosen.arms[r];
                row.number(arm.ohm());
                row.text(rf::connectionName(arm.connection));
                row.number(arm.first);
                // A single part has no second value to show, so the cell stays empty and
                // arm.second is not read.
                if (arm.connection == rf::Connection::Single)
                    row.empty();
                else
                    row.number(arm.second);
            });
            for (const rf::StandardBuild* build : {&report.choice->chosen, &report.choice->nearest})
                for (const BuildField& field : buildFields)
                    row.number(field.value(*build));
        }
        if (report.power) {
            eachResistor([&](std::size_t r) {
                const rf::ResistorPower& power = report.power->resistors[r];
                row.number(power.watts.forward);
                row.number(power.watts.reverse);
                row.number(power.watts.max());
                if (power.size)
                    row.text(power.size->name);
                else
                    row.empty();
            });
            row.number(report.power->availableWatts);
            // Pointers let one loop serve three members without copying them. There is no
            // larger-direction cell here, unlike for the resistors.
            for (const rf::TwoWayWatts* watts :
                 {&report.power->loadWatts, &report.power->sourceWatts, &report.power->dissipatedWatts}) {
                row.number(watts->forward);
                row.number(watts->reverse);
            }
        }
        if (report.worstCase) {
            // Low and high follow each other for one field before the next field starts, as the
            // column names do.
            for (const WorstCaseField& field : worstCaseFields) {
                const rf::Range& range = (*report.worstCase).*field.range;
                row.number(range.low);
                row.number(range.high);
            }
        }
        if (report.yield) {
            const rf::YieldResult& yield = *report.yield;
            row.number(static_cast<double>(yield.builds));
            // Written as text because a number cell would pass through a double, and a seed of
            // 2^53 + 1 would come out as 2^53.
            std::string seed = std::to_string(yield.seed);
            row.text(seed);
            for (const YieldField& field : yieldFields)
                for (double value : yield.*field.percentiles)
                    row.number(value);
            // The last cell, there only when the run counted builds against criteria.
            if (yield.passed)
                row.number(passFraction(yield));
        }
    }

private:
    // The heading describes the request, from the options, and the tables show the outcome, from
    // the report.
    void appendChoiceText(const BuildableFigures& figures, const rf::StandardChoice& choice, TextBuffer& out) const
    {
        out.append(indent);
        appendLine(out, "standard values, " + std::string(rf::seriesName(seriesChoice_.series)) + ", " +
               (seriesChoice_.parts == rf::PartsPerArm::One ? "one part" : "up to two parts") +
               " per arm, chosen together for " +
               (seriesChoice_.preference == rf::Preference::ReturnLoss ? "return loss, then loss"
                                                                       : "loss, then return loss") +
               ":");
        // One row per arm. The last column is the arm when each value is rounded by itself, so a
        // reader can see where choosing them together went another way.
        std::vector<std::vector<std::string>> rows = {{"", "ideal", "chosen", "parts", "rounded alone"}};
        for (std::size_t r = 0; r < figures.names.size(); ++r)
            rows.push_back({figures.names[r], withPrefix(figures.idealOhms[r], "ohm"),
                            withPrefix(choice.chosen.arms[r].ohm(), "ohm"),
                            partsText(choice.chosen.arms[r]), withPrefix(choice.nearest.arms[r].ohm(), "ohm")});
        appendTable(out, rows);
        const rf::Analysis& built = choice.chosen.analysis;
        const rf::Analysis& nearest = choice.nearest.analysis;
        // The same two builds compared as whole pads. Both columns come from an analysis of the
        // pad with those parts in it, not from the ideal values.
        appendTable(out, {
                             {"as built", "chosen together", "rounded alone"},
                             {"Ri1", withPrefix(built.port1.resistance, "ohm"), withPrefix(nearest.port1.resistance, "ohm")},
                             {"Ri2", withPrefix(built.port2.resistance, "ohm"), withPrefix(nearest.port2.resistance, "ohm")},
                             {"return loss 1", returnLossText(built.port1.returnLossDb),
                              returnLossText(nearest.port1.returnLossDb)},
                             {"return loss 2", returnLossText(built.port2.returnLossDb),
                              returnLossText(nearest.port2.returnLossDb)},
                             {"VSWR 1", plain(built.port1.vswr), plain(nearest.port1.vswr)},
                             {"VSWR 2", plain(built.port2.vswr), plain(nearest.port2.vswr)},
                             {"loss", plain(built.lossDb, "dB"), plain(nearest.lossDb, "dB")},
                             {"loss error", signedDb(choice.chosen.lossErrorDb), signedDb(choice.nearest.lossErrorDb)},
                         });
    }

    // Each resistor gets a row with both directions, the larger one and the size; the rows for the
    // whole pad follow.
    void appendPowerText(const BuildableFigures& figures, const rf::BuildableReport& report, TextBuffer& out) const
    {
        const rf::PadPower& power = *report.power;
        out.append(indent);
        appendLine(out, "power, " + withPrefix(power.availableWatts, "W") +
               " available; forward: source at port 1, reverse: source at port 2; sizes derated to " +
               percentText(sizes_.derating) + ":");
        std::vector<std::vector<std::string>> rows = {{"", "forward", "reverse", "max", "size"}};
        for (std::size_t r = 0; r < figures.names.size(); ++r) {
            const rf::ResistorPower& resistor = power.resistors[r];
            rows.push_back({figures.names[r], withPrefix(resistor.watts.forward, "W"),
                            withPrefix(resistor.watts.reverse, "W"), withPrefix(resistor.watts.max(), "W"),
                            sizeText(resistor.size)});
            // Only a pair is broken down, each part indented under its resistor and named by its
            // value. The values come from report.choice, which is read without a test here, so a
            // resistor may have more than one part only when there is a choice.
            if (resistor.parts.size() > 1)
                for (std::size_t p = 0; p < resistor.parts.size(); ++p)
                    rows.push_back({"  " + withPrefix(report.choice->chosen.arms[r].parts()[p], "ohm"),
                                    withPrefix(resistor.parts[p].forward, "W"),
                                    withPrefix(resistor.parts[p].reverse, "W"), withPrefix(resistor.parts[p].max(), "W"),
                                    ""});
        }
        // This row and the two after it have three cells where the header has five: a maximum and
        // a size belong to resistors only. The table has to take rows of unequal length.
        rows.push_back({"load", withPrefix(power.loadWatts.forward, "W"), withPrefix(power.loadWatts.reverse, "W")});
        rows.push_back({"dissipated", withPrefix(power.dissipatedWatts.forward, "W"),
                        withPrefix(power.dissipatedWatts.reverse, "W")});
        rows.push_back({"from source", withPrefix(power.sourceWatts.forward, "W"),
                        withPrefix(power.sourceWatts.reverse, "W")});
        appendTable(out, rows);
    }

    void appendWorstCaseText(const rf::WorstCaseDb& worst, TextBuffer& out) const
    {
        out.append(indent);
        appendLine(out, "worst case, every part within " + percentText(toleranceValue_) + ":");
        // Only a return loss goes through the text that prints "matched" for infinity; the loss is
        // printed as a plain number.
        auto db = [](rf::Range range, bool returnLoss) -> std::vector<std::string> {
            if (returnLoss)
                return {returnLossText(range.low), returnLossText(range.high)};
            return {plain(range.low, "dB"), plain(range.high, "dB")};
        };
        std::vector<std::vector<std::string>> rows = {{"", "low", "high"}};
        // The cells come without their name, which is put in front here, so the row has the three
        // cells of the header.
        auto add = [&rows](std::string name, std::vector<std::string> cells) {
            cells.insert(cells.begin(), std::move(name));
            rows.push_back(std::move(cells));
        };
        add("loss", db(worst.lossDb, false));
        add("return loss 1", db(worst.returnLoss1Db, true));
        add("return loss 2", db(worst.returnLoss2Db, true));
        add("Ri1", {withPrefix(worst.ri1.low, "ohm"), withPrefix(worst.ri1.high, "ohm")});
        add("Ri2", {withPrefix(worst.ri2.low, "ohm"), withPrefix(worst.ri2.high, "ohm")});
        appendTable(out, rows);
    }

    void appendYieldText(const rf::YieldResult& yield, TextBuffer& out) const
    {
        // The build count and seed are taken from the result, the distribution and tolerance from
        // the options. For a Gaussian spread the tolerance is three sigma, so 1% means a sigma of
        // a third of a percent.
        out.append(indent);
        appendLine(out, "yield, " + std::to_string(yield.builds) + " builds, " +
               (yieldChoice_.distribution == rf::Distribution::Uniform ? "uniform within " : "Gaussian, 3 sigma = ") +
               percentText(toleranceValue_) + ", seed " + std::to_string(yield.seed) + ":");
        // The header starts with its name alone and grows by one cell per reported percentile.
        // Each row below gets as many values, in the same order, behind its own name.
        std::vector<std::vector<std::string>> rows = {{"percentile"}};
        for (int p : rf::reportedPercentiles)
            rows[0].push_back(std::to_string(p) + " %");
        auto add = [&rows](std::string name, const rf::PercentileValues& values, bool returnLoss) {
            std::vector<std::string> row = {std::move(name)};
            for (double value : values)
                row.push_back(returnLoss ? returnLossText(value) : plain(value, "dB"));
            rows.push_back(std::move(row));
        };
        add("loss", yield.lossDb, false);
        add("return loss 1", yield.returnLoss1Db, true);
        add("return loss 2", yield.returnLoss2Db, true);
        appendTable(out, rows);
        // Without criteria there is nothing to count, and the line is left out. The criteria are
        // repeated as the user typed them, followed by the count and the share.
        if (yield.passed) {
            out.append(indent);
            appendLine(out, "meet " + acceptanceText_ + ": " + std::to_string(*yield.passed) + " of " + std::to_string(yield.builds) +
                   " builds (" + percentText(passFraction(yield)) +
                   ")");
        }
    }

    void writeYieldJson(const rf::YieldResult& yield, JsonObject& network) const
    {
        network.object("yield", [&](JsonObject& object) {
            object.key("builds");
            // Builds and seed go out as integers, so a reader can feed the exact seed back and get
            // the same run.
            appendInteger(object.text(), yield.builds);
            object.key("seed");
            appendInteger(object.text(), yield.seed);
            // The two words are the ones readDistribution accepts, so the field can be used as the
            // option's value.
            object.string("distribution", yieldChoice_.distribution == rf::Distribution::Uniform ? "uniform" : "gauss");
            object.object("percentiles", [&](JsonObject& percentiles) {
                for (const YieldField& field : yieldFields)
                    writePercentiles(percentiles, field.name, yield.*field.percentiles);
            });
            if (yield.passed)
                object.number("pass_fraction", passFraction(yield));
        });
    }

    // E24 only gives the member a valid start. compute copies this choice into the request solely
    // when --series was given, and that option then has set its own series.
    rf::SeriesRequest seriesChoice_{rf::ESeries::E24};
    // The power as typed, with its unit; compute turns it into watts for each network.
    std::string powerText_;
    rf::SizeChoice sizes_;
    // Means nothing until the tolerance option has been counted, as 0 is also a valid entry.
    double toleranceValue_ = 0;
    rf::YieldOptions yieldChoice_;
    // The criteria as typed, for the text output alone; the run uses the parsed form in
    // yieldChoice_.
    std::string acceptanceText_;
    // These five belong to the CLI::App, which must outlive their use here. They are null until
    // addOptions has run, and the other methods read them without a test.
    CLI::Option* series_ = nullptr;
    CLI::Option* power_ = nullptr;
    CLI::Option* tolerance_ = nullptr;
    CLI::Option* yield_ = nullptr;
    CLI::Option* acceptance_ = nullptr;
};

} // namespace

std::unique_ptr<Section> makeBuildableSection() { return std::make_unique<BuildableSection>(); }

} // namespace velkaro::cli
