// Pads at frequency: each network built of chip parts (--chip, --film,
// --parasitics), its response over --frequencies (--sweep lin|log), how far
// it is good (--usable), the size that keeps it good to a frequency
// (--up-to), and the files of the response (--response CSV, --plot SVG).
// A chip model is in use when --chip, --parasitics or --up-to is given;
// without one this section is silent and no output changes.

#include "cli/aligned_table.hpp"
#include "cli/chip_model_options.hpp"
#include "cli/common_options.hpp"
#include "cli/engineering_notation.hpp"
#include "cli/invocation.hpp"
#include "cli/section.hpp"

#include "console/fault.hpp"
#include "export/response_plot.hpp"
#include "export/touchstone.hpp"
#include "platform/posix_file_system.hpp"
#include "rf/chip_model.hpp"
#include "rf/frequency_response.hpp"
#include "rf/pad_figures.hpp"
#include "rf/usable_band.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace velkaro::cli {

namespace {

// The text shows the response at no more than this many of the sweep's frequencies.
constexpr std::size_t textFrequencies = 11;

struct ChipModelOptions {
    std::optional<rf::ChipPart> chip;
    rf::Film film = rf::Film::thick;
    rf::ParasiticOverrides overrides;
    rf::UsableCriteria usable = std::get<rf::UsableCriteria>(rf::parseUsableCriteria(rf::defaultUsableCriteria));
    std::optional<double> upToHz;
    Sweep sweep = Sweep::Linear;
    std::vector<double> frequencies; // empty without --frequencies
    std::string responseFile;
    std::string plotFile;
    Format format = Format::Text;
    bool allTypes = false;
};

// The --up-to choice for one network.
struct UpToAdvice {
    double targetHz;
    std::vector<rf::SizeReach> reaches; // the sizes that carry its power, smallest first
    std::optional<rf::SizeReach> chosen;
    std::optional<rf::SizeReach> furthest;
};

struct FrequencyFigures : SectionFigures {
    std::string name; // "T pad for 20 dB, 1206"
    std::string sizes;
    rf::MountedPad mounted;
    rf::Usability usable;
    std::vector<rf::ResponsePoint> response;
    std::optional<UpToAdvice> upTo;
    bool standardValues = false; // the parts list is the buildable section's
    std::optional<rf::PadPower> power;

    std::optional<rf::MountedPad> mountedPad() const override { return mounted; }
};

// "1206" when every part is one size, "0402/0603/2512" by resistor otherwise.
std::string sizesText(const rf::MountedPad& mounted)
{
    std::vector<std::string> sizes;
    for (const rf::MountedArm& arm : mounted.arms)
        if (!arm.parts.empty())
            sizes.push_back(arm.parts.front().mounting.size);
    if (sizes.empty())
        return "no parts";
    if (std::all_of(sizes.begin(), sizes.end(), [&](const std::string& size) { return size == sizes.front(); }))
        return sizes.front();
    std::string text;
    for (const std::string& size : sizes)
        text += (text.empty() ? "" : "/") + size;
    return text;
}

std::string frequencyText(double hertz) { return withPrefix(hertz, "Hz"); }

std::string reachText(const rf::UsableBand& band)
{
    if (!band.toHz)
        return "beyond " + frequencyText(rf::searchTopHz);
    return frequencyText(*band.toHz);
}

// "good to 496.5 MHz (dloss fails; 380 MHz to 650 MHz with the parasitics at 130 % to 70 %)"
std::string goodToLine(const rf::Usability& usable)
{
    std::string line = "good to " + reachText(usable.nominal);
    if (usable.nominal.limitedBy)
        line += ", limited by " + std::string(rf::usableLimitName(*usable.nominal.limitedBy));
    line += " (" + reachText(usable.lowest) + " to " + reachText(usable.highest) +
        " with every parasitic at 70 % or 130 %)";
    return line;
}

std::string decibelText(double db) { return std::isinf(db) ? "matched" : plain(db, "dB"); }

void writeNullableNumber(JsonObject& object, std::string_view name, std::optional<double> value)
{
    if (value) {
        object.number(name, *value);
    } else {
        object.key(name);
        object.text().append("null");
    }
}

void writeBand(JsonObject& object, const rf::UsableBand& band)
{
    writeNullableNumber(object, "to_hz", band.toHz);
    if (band.limitedBy) {
        object.plainString("limited_by", rf::usableLimitName(*band.limitedBy));
    } else {
        object.key("limited_by");
        object.text().append("null");
    }
}

// [a, b, ...] of one figure of every response point.
template <class Write>
void writeSeries(JsonObject& object, std::string_view name, const std::vector<rf::ResponsePoint>& points, Write write)
{
    object.key(name);
    TextBuffer& out = object.text();
    out.append('[');
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            out.append(',');
        write(out, points[i]);
    }
    out.append(']');
}

void appendNumberOrNull(TextBuffer& out, double value)
{
    if (std::isfinite(value))
        appendShortest(out, value);
    else
        out.append("null");
}

void appendComplex(TextBuffer& out, rf::Complex value)
{
    out.append('[');
    appendShortest(out, value.real());
    out.append(',');
    appendShortest(out, value.imag());
    out.append(']');
}

// The per-part figures a model adds, for JSON and CSV alike.
struct PartField {
    const char* name;
    double rf::Parasitics::*value;
};
constexpr std::array<PartField, 3> partFields{{
    {"series_inductance_h", &rf::Parasitics::seriesInductanceH},
    {"parallel_capacitance_f", &rf::Parasitics::parallelCapacitanceF},
    {"land_capacitance_f", &rf::Parasitics::landCapacitanceF},
}};
constexpr int mostPartsPerArm = 2;

void writePartJson(JsonObject& object, const rf::MountedPart& part)
{
    object.plainString("size", part.mounting.size);
    for (const PartField& field : partFields)
        object.number(field.name, part.mounting.parasitics.*field.value);
    if (part.landOnGround)
        object.number("ground_inductance_h", part.mounting.parasitics.groundInductanceH);
}

class ChipModelSection : public Section {
public:
    explicit ChipModelSection(FileSystem& files) : files_(files) {}

    void addOptions(CLI::App& command) override
    {
        const std::string group = "Pads at frequency";
        command.add_option("--chip")
            ->description("build every part as this chip size: 0201, 0402, 0603, 0805, 1206, 2010 or 2512 "
                          "(default: the size --power picks, else 0402)")
            ->type_name("SIZE")
            ->group(group)
            ->check(readingInto(options_.chip, readChipSize, ""));
        command.add_option("--film")
            ->description("thick (the default) or thin film parts")
            ->type_name("thick|thin")
            ->group(group)
            ->check(readingInto(options_.film, readFilm, ""));
        command.add_option("--parasitics")
            ->description("every part's parasitics in place of the table's: any of L=0.4nH,C=0.05pF,Cg=0.06pF,"
                          "Lg=0.3nH (series L, C across, land C to ground, return L of a land on ground)")
            ->type_name("LIST")
            ->group(group)
            ->check(readingInto(options_.overrides, readParasitics, ""));
        command.add_option("--usable")
            ->description("what a pad must meet to be good: the conditions of --spec and dloss<=X, the loss "
                          "within X dB of its value at DC (default " +
                std::string(rf::defaultUsableCriteria) + ")")
            ->type_name("CRITERIA")
            ->group(group)
            ->check(readingInto(options_.usable, readUsableCriteria, ""));
        command.add_option("--up-to")
            ->description("the sizes with which each pad stays good to this frequency; the largest is chosen")
            ->type_name("FREQUENCY")
            ->group(group)
            ->check(readingInto(options_.upToHz, readUpTo, ""));
        command.add_option("--sweep")
            ->description("lin (the default) or log: how --frequencies spaces its points")
            ->type_name("lin|log")
            ->group(group)
            ->check(readingInto(options_.sweep, readSweep, ""));
        command
            .add_option("--response", options_.responseFile, "the response as CSV, one row per network and frequency")
            ->type_name("FILE")
            ->group(group);
        command.add_option("--plot", options_.plotFile, "an SVG plot of loss and return losses against frequency")
            ->type_name("FILE")
            ->group(group);

        // The exports hold the subcommand's parse-complete callback; this runs just after it.
        command.callback([this, &command] { completeOptions(command); });
    }

    bool wanted() const override { return options_.chip || options_.overrides.any() || options_.upToHz; }

    std::unique_ptr<SectionFigures> compute(
        const NetworkReport& network, std::vector<std::string>& errors) const override
    {
        auto figures = std::make_unique<FrequencyFigures>();
        rf::Pad pad = network.pad;
        std::vector<rf::ArmBuild> builds;
        for (const std::shared_ptr<const SectionFigures>& earlier : network.sections) {
            if (!earlier)
                continue;
            if (std::optional<ChosenValues> chosen = earlier->chosenValues()) {
                pad = chosen->build.pad;
                builds = chosen->build.arms;
                figures->standardValues = true;
            }
            if (std::optional<rf::PadPower> power = earlier->padPower())
                figures->power = std::move(power);
        }
        const std::string title = std::string(rf::padTitle(pad.type)) +
            (network.wantedLossDb ? " for " + plain(*network.wantedLossDb, "dB") : "");
        rf::MountingRequest request{options_.chip ? std::optional<std::string>(options_.chip->size) : std::nullopt,
            options_.film, options_.overrides};
        if (options_.upToHz) {
            rf::Result<UpToAdvice> advice = adviseSize(pad, builds, figures->power);
            if (!advice) {
                errors.push_back(std::string(rf::padTypeName(pad.type)) + " pad: " + advice.error().message);
                return nullptr;
            }
            const std::optional<rf::SizeReach> size = advice->chosen ? advice->chosen : advice->furthest;
            if (size)
                request.size = size->size;
            figures->upTo = std::move(advice.value());
        }
        rf::Result<std::vector<rf::PartMounting>> mountings = rf::mountingsFor(pad, request, figures->power);
        rf::Result<rf::MountedPad> mounted =
            mountings ? rf::mountPad(pad, builds, *mountings) : rf::Result<rf::MountedPad>(mountings.error());
        if (!mounted) {
            errors.push_back(std::string(rf::padTypeName(pad.type)) + " pad: " + mounted.error().message);
            return nullptr;
        }
        figures->mounted = std::move(mounted.value());
        figures->sizes = sizesText(figures->mounted);
        figures->name = title + ", " + figures->sizes;
        figures->usable = rf::usability(figures->mounted, options_.usable);
        if (!options_.frequencies.empty())
            figures->response = rf::frequencyResponse(figures->mounted, options_.frequencies);
        keepForTheRun(*figures, errors);
        return figures;
    }

    void writeText(const SectionFigures& section, TextBuffer& out) const override
    {
        const auto& figures = static_cast<const FrequencyFigures&>(section);
        std::string text = std::string(indent) + "as " + std::string(rf::filmName(options_.film)) +
            " film chip parts, " + figures.sizes + (options_.overrides.any() ? ", parasitics as given" : "") + "\n";
        if (!figures.response.empty()) {
            TableRows rows = {{"frequency", "loss", "return loss 1", "return loss 2"}};
            for (std::size_t i : shownPoints(figures.response.size())) {
                const rf::ResponsePoint& point = figures.response[i];
                rows.push_back({frequencyText(point.frequencyHz), decibelText(point.lossDb),
                    decibelText(point.returnLoss1Db), decibelText(point.returnLoss2Db)});
            }
            text += alignedTable(rows);
        }
        text += std::string(indent) + goodToLine(figures.usable) + "\n";
        if (figures.upTo)
            text += std::string(indent) + upToLine(*figures.upTo) + "\n";
        out.append(text);
    }

    void writeJson(const SectionFigures& section, JsonObject& network) const override
    {
        const auto& figures = static_cast<const FrequencyFigures&>(section);
        network.object("model", [&](JsonObject& model) {
            model.plainString("kind", options_.overrides.any() ? "custom" : "chip");
            model.plainString("film", rf::filmName(options_.film));
        });
        network.object("usable", [&](JsonObject& usable) {
            usable.string("criteria", options_.usable.text);
            writeBand(usable, figures.usable.nominal);
            usable.key("to_hz_range");
            TextBuffer& out = usable.text();
            out.append('[');
            appendNumberOrNull(out, figures.usable.lowest.reachHz());
            out.append(',');
            appendNumberOrNull(out, figures.usable.highest.reachHz());
            out.append(']');
        });
        if (figures.upTo)
            writeUpToJson(*figures.upTo, network);
        if (!figures.response.empty())
            writeResponseJson(figures.response, network);
    }

    void writeResistorJson(const SectionFigures& section, std::size_t index, JsonObject& resistor) const override
    {
        const auto& figures = static_cast<const FrequencyFigures&>(section);
        const rf::MountedArm& arm = figures.mounted.arms[index];
        // With standard values the buildable pad lists the parts; the model's
        // figures of each part follow in the same order.
        resistor.key(figures.standardValues ? "part_models" : "parts");
        TextBuffer& out = resistor.text();
        out.append('[');
        for (std::size_t p = 0; p < arm.parts.size(); ++p) {
            out.append(p == 0 ? std::string_view("{") : std::string_view(",{"));
            JsonObject part(out);
            part.number("ohm", arm.parts[p].ohm);
            if (!figures.standardValues)
                part.plainString("connection", rf::connectionName(arm.connection));
            writePartJson(part, arm.parts[p]);
            out.append('}');
        }
        out.append(']');
    }

    std::vector<std::string> csvColumns() const override
    {
        std::vector<std::string> columns = {"model_kind", "film", "usable_criteria", "usable_to_hz",
            "usable_limited_by", "usable_to_hz_low", "usable_to_hz_high"};
        if (options_.upToHz)
            columns.insert(columns.end(), {"up_to_hz", "up_to_size", "up_to_reached"});
        for (std::size_t r = 1; r <= rf::maxResistors; ++r)
            for (int p = 1; p <= mostPartsPerArm; ++p) {
                const std::string stem = "r" + std::to_string(r) + "_part" + std::to_string(p) + "_";
                columns.push_back(stem + "size");
                for (const PartField& field : partFields)
                    columns.push_back(stem + field.name);
                columns.push_back(stem + "ground_inductance_h");
            }
        return columns;
    }

    void writeCsv(const SectionFigures* section, CsvRow& row) const override
    {
        const std::size_t count = csvColumns().size();
        if (!section) {
            for (std::size_t i = 0; i < count; ++i)
                row.empty();
            return;
        }
        const auto& figures = static_cast<const FrequencyFigures&>(*section);
        row.plainText(options_.overrides.any() ? "custom" : "chip");
        row.plainText(rf::filmName(options_.film));
        row.text(options_.usable.text);
        row.number(figures.usable.nominal.reachHz());
        if (figures.usable.nominal.limitedBy)
            row.plainText(rf::usableLimitName(*figures.usable.nominal.limitedBy));
        else
            row.empty();
        row.number(figures.usable.lowest.reachHz());
        row.number(figures.usable.highest.reachHz());
        if (options_.upToHz) {
            row.number(figures.upTo->targetHz);
            const std::optional<rf::SizeReach>& size =
                figures.upTo->chosen ? figures.upTo->chosen : figures.upTo->furthest;
            if (size)
                row.plainText(size->size);
            else
                row.empty();
            row.plainText(figures.upTo->chosen ? "true" : "false");
        }
        for (std::size_t r = 0; r < rf::maxResistors; ++r)
            for (std::size_t p = 0; p < mostPartsPerArm; ++p) {
                const rf::MountedArm* arm = r < figures.mounted.arms.size() ? &figures.mounted.arms[r] : nullptr;
                if (!arm || p >= arm->parts.size()) {
                    for (std::size_t i = 0; i < partFields.size() + 2; ++i)
                        row.empty();
                    continue;
                }
                const rf::MountedPart& part = arm->parts[p];
                row.plainText(part.mounting.size);
                for (const PartField& field : partFields)
                    row.number(part.mounting.parasitics.*field.value);
                if (part.landOnGround)
                    row.number(part.mounting.parasitics.groundInductanceH);
                else
                    row.empty();
            }
    }

    void finishRun(OutputSink& standardOutput, std::vector<std::string>& errors) const override
    {
        if (!options_.responseFile.empty())
            finishResponseFile(errors);
        if (!options_.plotFile.empty())
            writePlot(errors);
        if (options_.format == Format::Text)
            standardOutput.write(closingText());
    }

private:
    void completeOptions(CLI::App& command)
    {
        if (const CLI::Option* format = command.get_option_no_throw("--format"); format && format->count() > 0)
            options_.format = format->results().back() == "json" ? Format::Json
                : format->results().back() == "csv"              ? Format::Csv
                                                                 : Format::Text;
        if (!wanted()) {
            for (const char* alone : {"--film", "--usable", "--sweep", "--response", "--plot"})
                if (command.count(alone) > 0)
                    throw CLI::ValidationError(alone, "needs a chip model: --chip, --parasitics or --up-to");
            return;
        }
        if (options_.upToHz && options_.chip)
            throw CLI::ValidationError("--up-to", "chooses the size itself; leave out --chip");
        if (const CLI::Option* types = command.get_option_no_throw("--type"); types && types->count() > 0) {
            const Reading<TypeRequest> request = readTypes(types->results().back());
            if (const auto* asked = std::get_if<TypeRequest>(&request)) {
                options_.allTypes = asked->all;
                for (rf::PadType type : asked->types)
                    if (auto problem = rf::chipModelProblem(type); problem && !asked->all)
                        throw CLI::ValidationError("--type", problem->message);
            }
        }
        if (const CLI::Option* list = command.get_option_no_throw("--frequencies"); list && list->count() > 0) {
            rf::Result<std::vector<double>> frequencies = exports::parseFrequencies(list->results().back());
            if (frequencies && options_.sweep == Sweep::Logarithmic) {
                frequencies = rf::logarithmicSweep(frequencies->front(), frequencies->back(), frequencies->size());
                if (!frequencies)
                    throw CLI::ValidationError("--frequencies", frequencies.error().message);
            }
            if (frequencies)
                options_.frequencies = std::move(frequencies.value());
        } else if (command.count("--sweep") > 0 || !options_.responseFile.empty() || !options_.plotFile.empty()) {
            const char* name = command.count("--sweep") > 0 ? "--sweep"
                : !options_.plotFile.empty()                ? "--plot"
                                                            : "--response";
            throw CLI::ValidationError(name, "needs --frequencies");
        }
    }

    rf::Result<UpToAdvice> adviseSize(
        const rf::Pad& pad, std::span<const rf::ArmBuild> builds, const std::optional<rf::PadPower>& power) const
    {
        const std::span<const rf::ChipPart> table = rf::chipParts(options_.film);
        std::size_t smallest = 0;
        if (power) {
            // The sizes the power choice may pick (0201 is not one of them) from
            // the largest any arm needs; none when some arm needs more than any.
            smallest = 1;
            for (const rf::ResistorPower& resistor : power->resistors) {
                if (!resistor.size) {
                    smallest = table.size();
                    break;
                }
                for (std::size_t i = 0; i < table.size(); ++i)
                    if (table[i].size == resistor.size->name)
                        smallest = std::max(smallest, i);
            }
        }
        rf::Result<std::vector<rf::SizeReach>> reaches = rf::reachBySize(
            pad, builds, table.subspan(std::min(smallest, table.size())), options_.overrides, options_.usable);
        if (!reaches)
            return reaches.error();
        UpToAdvice advice{*options_.upToHz, std::move(reaches.value()), std::nullopt, std::nullopt};
        advice.chosen = rf::largestReaching(advice.reaches, advice.targetHz);
        advice.furthest = rf::furthestReaching(advice.reaches);
        return advice;
    }

    std::string upToLine(const UpToAdvice& advice) const
    {
        const std::string target = frequencyText(advice.targetHz);
        if (advice.reaches.empty())
            return "up to " + target + ": no size carries its power";
        std::string reaching;
        for (const rf::SizeReach& reach : advice.reaches)
            if (reach.band.reachHz() >= advice.targetHz)
                reaching += (reaching.empty() ? "" : ", ") + reach.size;
        if (advice.chosen)
            return "up to " + target + ": good with " + reaching + "; chosen " + advice.chosen->size;
        return "up to " + target + ": no size keeps it good; " + advice.furthest->size + " reaches furthest, " +
            reachText(advice.furthest->band);
    }

    void writeUpToJson(const UpToAdvice& advice, JsonObject& network) const
    {
        network.object("up_to", [&](JsonObject& upTo) {
            upTo.number("frequency_hz", advice.targetHz);
            upTo.key("sizes");
            TextBuffer& out = upTo.text();
            out.append('[');
            for (std::size_t i = 0; i < advice.reaches.size(); ++i) {
                out.append(i == 0 ? std::string_view("{") : std::string_view(",{"));
                JsonObject size(out);
                size.plainString("size", advice.reaches[i].size);
                writeBand(size, advice.reaches[i].band);
                size.boolean("reaches", advice.reaches[i].band.reachHz() >= advice.targetHz);
                out.append('}');
            }
            out.append(']');
            if (advice.chosen) {
                upTo.plainString("chosen", advice.chosen->size);
            } else {
                upTo.key("chosen");
                upTo.text().append("null");
            }
            if (advice.furthest)
                upTo.plainString("furthest", advice.furthest->size);
        });
    }

    static void writeResponseJson(const std::vector<rf::ResponsePoint>& points, JsonObject& network)
    {
        network.object("response", [&](JsonObject& response) {
            writeSeries(response, "frequency_hz", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendShortest(out, p.frequencyHz); });
            writeSeries(response, "s11", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendComplex(out, p.s.s11); });
            writeSeries(response, "s21", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendComplex(out, p.s.s21); });
            writeSeries(response, "s12", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendComplex(out, p.s.s12); });
            writeSeries(response, "s22", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendComplex(out, p.s.s22); });
            writeSeries(response, "loss_db", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendNumberOrNull(out, p.lossDb); });
            writeSeries(response, "return_loss1_db", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendNumberOrNull(out, p.returnLoss1Db); });
            writeSeries(response, "return_loss2_db", points,
                [](TextBuffer& out, const rf::ResponsePoint& p) { appendNumberOrNull(out, p.returnLoss2Db); });
        });
    }

    static std::vector<std::size_t> shownPoints(std::size_t count)
    {
        std::vector<std::size_t> shown;
        if (count <= textFrequencies) {
            for (std::size_t i = 0; i < count; ++i)
                shown.push_back(i);
            return shown;
        }
        for (std::size_t i = 0; i < textFrequencies; ++i)
            shown.push_back(i * (count - 1) / (textFrequencies - 1));
        return shown;
    }

    // What the end of the run needs of a network: kept small, since a sweep
    // of losses makes a great many; the plot keeps the response of the first
    // few, and the response file takes its rows as they come.
    void keepForTheRun(const FrequencyFigures& figures, std::vector<std::string>& errors) const
    {
        ++networks_;
        if (options_.allTypes || options_.upToHz)
            ranked_.push_back(
                {figures.name, figures.usable.nominal, figures.upTo ? figures.upTo->chosen.has_value() : false});
        if (!options_.plotFile.empty() && plotted_.size() < exports::maximumPlottedPads) {
            const rf::UsableBand& band = figures.usable.nominal;
            plotted_.push_back({std::string(rf::padTitle(figures.mounted.pad.type)) + ", " + figures.sizes,
                figures.response, band.toHz, band.limitedBy ? std::string(rf::usableLimitName(*band.limitedBy)) : ""});
        }
        if (!options_.responseFile.empty())
            appendResponseRows(figures, errors);
    }

    void appendResponseRows(const FrequencyFigures& figures, std::vector<std::string>& errors) const
    {
        try {
            if (!responseOut_) {
                responseOut_ = files_.createForWriting(options_.responseFile);
                responseOut_->write("network,type,sizes,frequency_hz,s11_re,s11_im,s21_re,s21_im,s12_re,s12_im,s22_re,"
                                    "s22_im,loss_db,return_loss1_db,return_loss2_db\n");
            }
            TextBuffer out;
            for (const rf::ResponsePoint& point : figures.response) {
                CsvRow row(out);
                row.number(static_cast<double>(networks_));
                row.plainText(rf::padTypeName(figures.mounted.pad.type));
                row.plainText(figures.sizes);
                row.number(point.frequencyHz);
                for (rf::Complex s : {point.s.s11, point.s.s21, point.s.s12, point.s.s22}) {
                    row.number(s.real());
                    row.number(s.imag());
                }
                row.number(point.lossDb);
                row.number(point.returnLoss1Db);
                row.number(point.returnLoss2Db);
                out.append('\n');
            }
            responseOut_->write(out.view());
        } catch (const Fault& fault) {
            if (!responseFailed_)
                errors.push_back("cannot write " + options_.responseFile + ": " + std::string(describe(fault.kind())));
            responseFailed_ = true;
            responseOut_.reset();
        }
    }

    void finishResponseFile(std::vector<std::string>& errors) const
    {
        try {
            if (!responseOut_ && !responseFailed_)
                appendResponseRows(FrequencyFigures{}, errors);
            if (responseOut_)
                responseOut_->commit();
        } catch (const Fault& fault) {
            errors.push_back("cannot write " + options_.responseFile + ": " + std::string(describe(fault.kind())));
        }
    }

    void writePlot(std::vector<std::string>& errors) const
    {
        if (networks_ > exports::maximumPlottedPads) {
            errors.push_back("--plot: " + std::to_string(networks_) + " pads; a plot shows at most " +
                std::to_string(exports::maximumPlottedPads) + ", so none was written");
            return;
        }
        if (plotted_.empty())
            return;
        const exports::FrequencyScale scale = options_.sweep == Sweep::Logarithmic
            ? exports::FrequencyScale::Logarithmic
            : exports::FrequencyScale::Linear;
        const std::vector<std::string> arguments = commandLineArguments();
        const exports::Provenance written{"velkaro", VELKARO_VERSION, exports::shellCommandLine(arguments)};
        try {
            const std::unique_ptr<OutputFile> file = files_.createForWriting(options_.plotFile);
            file->write(exports::responsePlot(plotted_, scale, written));
            file->commit();
        } catch (const Fault& fault) {
            errors.push_back("cannot write " + options_.plotFile + ": " + std::string(describe(fault.kind())));
        }
    }

    // With --type all, the pads ranked by how far each is good; with --up-to,
    // what to build when no pad reaches the frequency.
    std::string closingText() const
    {
        if (ranked_.empty())
            return {};
        std::vector<Ranked> ranked = ranked_;
        std::stable_sort(ranked.begin(), ranked.end(),
            [](const Ranked& a, const Ranked& b) { return a.band.reachHz() > b.band.reachHz(); });
        std::string text;
        if (options_.allTypes) {
            text += "\nPads by how far they are good (" + options_.usable.text + "):\n";
            TableRows rows;
            for (std::size_t i = 0; i < ranked.size(); ++i)
                rows.push_back({std::to_string(i + 1) + ".", ranked[i].name, "good to " + reachText(ranked[i].band)});
            text += alignedTable(rows);
        }
        if (options_.upToHz &&
            std::none_of(ranked.begin(), ranked.end(), [](const Ranked& pad) { return pad.reachesTarget; }))
            text += "\nNo pad stays good to " + frequencyText(*options_.upToHz) + "; the furthest is the " +
                ranked.front().name + ", good to " + reachText(ranked.front().band) + ".\n";
        return text;
    }

    struct Ranked {
        std::string name;
        rf::UsableBand band;
        bool reachesTarget;
    };

    FileSystem& files_;
    ChipModelOptions options_;
    // What the run keeps as its networks come; compute() is const for the
    // printers' sake.
    mutable std::size_t networks_ = 0;
    mutable std::vector<Ranked> ranked_;
    mutable std::vector<exports::PlottedPad> plotted_;
    mutable std::unique_ptr<OutputFile> responseOut_;
    mutable bool responseFailed_ = false;
};

} // namespace

std::unique_ptr<Section> makeChipModelSection()
{
    static PosixFileSystem files;
    return std::make_unique<ChipModelSection>(files);
}

} // namespace velkaro::cli
