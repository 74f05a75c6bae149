#pragma once
// One run of `design` or `analyse`: each network is made, analysed, handed
// to the wanted sections and printed as it comes; what could not be made is
// said on standard error and listed for the end of the output.

#include "cli/printer.hpp"
#include "cli/section.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::cli {

// The exit statuses of the subcommands.
inline constexpr int allMade = 0;
inline constexpr int someNotMade = 1;
inline constexpr int usageError = 2;

class Run {
public:
    Run(const RunHeader& header, Format format, const std::vector<std::unique_ptr<Section>>& sections,
        OutputSink& sink);

    // A pad made (or refused) for the run, with the loss it was designed for.
    void add(rf::PadType type, rf::Result<rf::Pad> pad, std::optional<double> wantedLossDb);

    // A pad made for the run, lent to the report while it is analysed and
    // printed and then given back, so that a sweep can design it anew.
    void add(rf::Pad& pad, std::optional<double> wantedLossDb);

    // A pad of the type that could not be made, and why.
    void fail(rf::PadType type, const std::string& message);

    // Ends the output; allMade or someNotMade.
    int finish();

private:
    void reportErrorsFrom(std::size_t first) const;

    std::vector<const Section*> sections_;
    OutputSink& standardOutput_;
    DiscardingSink discarded_; // the results, when a section takes standard output
    std::unique_ptr<Printer> printer_;
    std::vector<std::string> errors_;
    NetworkReport report_;
};

} // namespace velkaro::cli
