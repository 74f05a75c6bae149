#include "cli/exports.hpp"

#include "cli/common_options.hpp"
#include "cli/invocation.hpp"
#include "cli/user_numbers.hpp"
#include "console/fault.hpp"
#include "platform/posix_file_system.hpp"
#include "export/file_names.hpp"
#include "export/schematic.hpp"
#include "export/spice.hpp"

#include <CLI/CLI.hpp>

namespace velkaro::cli {

namespace {

Reading<std::vector<double>> readFrequencies(std::string_view word)
{
    rf::Result<std::vector<double>> hertz = exports::parseFrequencies(word);
    if (!hertz)
        return hertz.error().message.substr(std::string_view("--frequencies: ").size());
    return hertz.value();
}

Reading<exports::TouchstoneVersion> readTouchstoneVersion(std::string_view word)
{
    if (word == "1")
        return exports::TouchstoneVersion::One;
    if (word == "2" || word == "2.0")
        return exports::TouchstoneVersion::Two;
    return "\"" + std::string(word) + "\" is not a Touchstone version (1 or 2)";
}

Reading<std::optional<double>> readReference(std::string_view word)
{
    Reading<double> ohm = readTermination(word);
    if (const auto* why = std::get_if<std::string>(&ohm))
        return *why;
    return std::optional<double>(std::get<double>(ohm));
}

// The value an option was given, read again as a termination: the options'
// own checks have already refused anything else.
std::optional<double> terminationGiven(const CLI::App& command, const std::string& name)
{
    const CLI::Option* option = command.get_option_no_throw(name);
    if (!option || option->count() == 0)
        return std::nullopt;
    const Reading<double> ohm = readTermination(option->results().back());
    return std::holds_alternative<double>(ohm) ? std::optional<double>(std::get<double>(ohm)) : std::nullopt;
}

exports::Provenance provenance()
{
    std::vector<std::string> arguments = commandLineArguments();
    return {"velkaro", VELKARO_VERSION, exports::shellCommandLine(arguments)};
}

} // namespace

Exports::Exports(FileSystem& files) : files_(files)
{
    options_.touchstoneRequest.frequencies = exports::parseFrequencies(exports::defaultFrequencies).value();
}

void Exports::addOptions(CLI::App& command)
{
    const std::string group = "Exports";
    command.add_option("--spice", options_.spice, "SPICE subcircuits of the pads, - for standard output")
        ->type_name("FILE")
        ->group(group);
    command
        .add_option("--spice-testbench", options_.spiceTestbench,
            "the subcircuits in a test bench that ngspice -b runs by itself, - for standard output")
        ->type_name("FILE")
        ->group(group);
    command
        .add_option("--touchstone", options_.touchstone,
            "the S-parameters as Touchstone: version 1 between equal terminations, 2.0 with a "
            "per-port [Reference] otherwise; one file per pad when there are several")
        ->type_name("FILE")
        ->group(group);
    command.add_option("--frequencies")
        ->description(std::string("frequencies of the Touchstone file and of the response with a chip model: FROM:TO:COUNT or one frequency, in Hz, "
                                  "kHz, MHz or GHz (default ") +
            std::string(exports::defaultFrequencies) + ")")
        ->type_name("LIST")
        ->group(group)
        ->check(readingInto(options_.touchstoneRequest.frequencies, readFrequencies, ""));
    command.add_option("--touchstone-version")
        ->description("1 or 2: the Touchstone version whatever the terminations")
        ->type_name("1|2")
        ->group(group)
        ->check(readingInto(options_.touchstoneRequest.version, readTouchstoneVersion, ""));
    command.add_option("--reference")
        ->description("refer both ports of the Touchstone file to this resistance (renormalised), ohm")
        ->type_name("OHM")
        ->group(group)
        ->check(readingInto(options_.touchstoneRequest.reference, readReference, ""));
    command.add_option("--svg", options_.svg, "a schematic of the pad as SVG; one file per pad when there are several")
        ->type_name("FILE")
        ->group(group);

    // Refusals that need more than one option: status 2 like any usage error.
    command.parse_complete_callback([this, &command] {
        if (options_.spice == standardOutputName && options_.spiceTestbench == standardOutputName)
            throw CLI::ValidationError("--spice-testbench", "only one export can go to standard output (-)");
        for (const std::string* name : {&options_.touchstone, &options_.svg})
            if (*name == standardOutputName)
                throw CLI::ValidationError(name == &options_.svg ? "--svg" : "--touchstone",
                    "writes one file per pad and needs a file name, not -");
        const auto ro1 = terminationGiven(command, "--ro1"), ro2 = terminationGiven(command, "--ro2");
        if (!options_.touchstone.empty() && ro1 && ro2) {
            const auto layout = exports::touchstoneLayout(*ro1, *ro2, options_.touchstoneRequest);
            if (!layout)
                throw CLI::ValidationError("--touchstone-version",
                    layout.error().message.substr(std::string_view("--touchstone-version ").size()));
        }
    });
}

bool Exports::wanted() const
{
    return !options_.spice.empty() || !options_.spiceTestbench.empty() || !options_.touchstone.empty() ||
        !options_.svg.empty();
}

bool Exports::takesStandardOutput() const
{
    return options_.spice == standardOutputName || options_.spiceTestbench == standardOutputName;
}

void Exports::network(const NetworkReport& network)
{
    // When a section chose standard values, the pad as built from them is
    // what goes into the files.
    if (const ChosenValues* chosen = chosenValues(network)) {
        pads_.push_back({"", chosen->build.pad, chosen->build.arms, chosen->build.analysis, network.wantedLossDb,
            "chosen together from " + chosen->description});
    } else {
        pads_.push_back(exports::exportedPad("", network.pad, network.analysis, network.wantedLossDb));
    }
    // With a chip model, its parts and its response; at the sweep it asked for, if it asked.
    for (const Figures& figures : network.sections)
        if (figures.modelled) {
            pads_.back().mounted = figures.modelled->mounted;
            pads_.back().modelNote = figures.modelled->description;
            if (!figures.modelled->frequencies.empty())
                options_.touchstoneRequest.frequencies = figures.modelled->frequencies;
        }
}

void Exports::writeFile(const std::string& name, const std::string& text, OutputSink& standardOutput,
    std::vector<std::string>& errors) const
{
    if (name == standardOutputName) {
        standardOutput.write(text);
        return;
    }
    try {
        const std::unique_ptr<OutputFile> file = files_.createForWriting(name);
        file->write(text);
        file->commit();
    } catch (const Fault& fault) {
        errors.push_back("cannot write " + name + ": " + std::string(describe(fault.kind())));
    }
}

void Exports::finish(OutputSink& standardOutput, std::vector<std::string>& errors)
{
    if (pads_.empty())
        return;
    std::vector<rf::PadType> types;
    for (const exports::ExportedPad& pad : pads_)
        types.push_back(pad.pad.type);
    const std::vector<std::string> labels = exports::padLabels(types);
    for (std::size_t i = 0; i < pads_.size(); ++i)
        pads_[i].label = labels[i];

    const exports::Provenance written = provenance();
    if (!options_.spice.empty())
        writeFile(options_.spice, exports::spiceSubcircuits(pads_, written), standardOutput, errors);
    if (!options_.spiceTestbench.empty())
        writeFile(options_.spiceTestbench, exports::spiceTestBench(pads_, written), standardOutput, errors);
    const bool filePerPad = !options_.touchstone.empty() || !options_.svg.empty();
    if (filePerPad && pads_.size() > maximumFilesPerExport) {
        errors.push_back((options_.touchstone.empty() ? "--svg" : "--touchstone") + std::string(": ") +
            std::to_string(pads_.size()) + " pads would make as many files; at most " +
            std::to_string(maximumFilesPerExport) + " are written, so none was");
        return;
    }
    for (const exports::ExportedPad& pad : pads_) {
        if (!options_.touchstone.empty()) {
            const std::string name = exports::fileForPad(options_.touchstone, pad.label, pads_.size());
            const rf::Result<std::string> text = exports::touchstoneFile(pad, options_.touchstoneRequest, written);
            if (text)
                writeFile(name, *text, standardOutput, errors);
            else
                errors.push_back(name + ": " + text.error().message);
        }
        if (!options_.svg.empty())
            writeFile(exports::fileForPad(options_.svg, pad.label, pads_.size()), exports::svgSchematic(pad, written),
                standardOutput, errors);
    }
}

std::unique_ptr<Exports> makeExports()
{
    static PosixFileSystem files;
    return std::make_unique<Exports>(files);
}

} // namespace velkaro::cli
