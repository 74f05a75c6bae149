#pragma once
// A section: one more part of each network's output (its power, its
// tolerances, its nearest standard values, a file exported from it), added
// in a file of its own. A section brings its options (an option group on
// `design` and `analyse`), works out its figures for each network once, and
// says how each format shows them. The printers call it; nothing else needs
// to change. The run's sections are listed in sections.cpp.

#include "cli/output_sink.hpp"
#include "cli/report.hpp"
#include "cli/structured_text.hpp"

#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace velkaro::cli {

class Section {
public:
    virtual ~Section() = default;

    // Adds this section's options to a subcommand ("design" or "analyse").
    virtual void addOptions(CLI::App& command) = 0;

    // Whether the options given ask for this section at all.
    virtual bool wanted() const = 0;

    // The section's figures for one network, or null when it has none for it.
    // A figure that cannot be worked out adds a message to `errors` (the run
    // then ends with status 1).
    virtual std::unique_ptr<SectionFigures> compute(const NetworkReport& network,
                                                    std::vector<std::string>& errors) const = 0;

    // Text: lines for a person, each already indented to the network's block.
    virtual void writeText(const SectionFigures& figures, TextBuffer& out) const = 0;

    // JSON: fields added to the network's object (see JsonObject).
    virtual void writeJson(const SectionFigures& figures, JsonObject& network) const = 0;

    // JSON: fields added to the object of the network's resistor of that
    // index; none unless the section has figures per resistor.
    virtual void writeResistorJson(const SectionFigures&, std::size_t /*resistor*/, JsonObject& /*object*/) const {}

    // CSV: the section's columns, and its fields for one network (empty
    // fields when `figures` is null).
    virtual std::vector<std::string> csvColumns() const = 0;
    virtual void writeCsv(const SectionFigures* figures, CsvRow& row) const = 0;

    // Whether the section writes to standard output itself (an export to
    // "-"); the printed results then give way to it.
    virtual bool takesStandardOutput() const { return false; }

    // Once every network has been made: what the section does with all of
    // them (an export writes its files), before the output ends. A failure
    // adds a message to `errors`.
    virtual void finishRun(OutputSink& /*standardOutput*/, std::vector<std::string>& /*errors*/) const {}
};

// Every section, fresh, for one subcommand.
std::vector<std::unique_ptr<Section>> makeSections();

} // namespace velkaro::cli
