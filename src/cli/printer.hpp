#pragma once
// The output formats. A printer is handed the run's header, then each
// network as it is made, then the errors, and writes its format to a sink;
// a sweep of a million losses is printed as it goes, never held whole.
// Each renders the sections' figures (figures.hpp) by their kind alone.

#include "cli/output_sink.hpp"
#include "cli/report.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::cli {

class Section;

enum class Format { Text, Json, Csv };

class Printer {
public:
    virtual ~Printer() = default;
    virtual void begin(const RunHeader& header) = 0;
    virtual void network(const NetworkReport& report) = 0;
    virtual void end(const std::vector<std::string>& errors) = 0;
};

// The sections are those of the run, in the order of NetworkReport::sections.
using Sections = std::vector<const Section*>;

std::unique_ptr<Printer> makeTextPrinter(OutputSink& sink);
std::unique_ptr<Printer> makeJsonPrinter(OutputSink& sink);
std::unique_ptr<Printer> makeCsvPrinter(OutputSink& sink, const Sections& sections);
std::unique_ptr<Printer> makePrinter(Format format, OutputSink& sink, const Sections& sections);

} // namespace velkaro::cli
