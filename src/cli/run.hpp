#pragma once
// One run of `design` or `analyse`: each network is made, analysed, handed
// to the wanted sections and printed as it comes, and shown to whatever
// watches the run (the exports); what could not be made is said on
// standard error and listed for the end of the output.

#include "cli/failure_messages.hpp"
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

// What watches a run beside its printed results: each network as it is
// made, with its sections' figures, and then the end of the run.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Whether it writes to standard output itself; the printed results then give way to it.
    virtual bool takesStandardOutput() const = 0;
    // Before the first network: where standard output goes.
    virtual void start(OutputSink& standardOutput) = 0;
    virtual void network(const NetworkReport& network) = 0;
    // Once every network has been made, before the output ends; a failure
    // adds a message to `errors`.
    virtual void finish(std::vector<std::string>& errors) = 0;
};

class Run {
public:
    // `observer` may be null.
    Run(const RunHeader& header, Format format, const std::vector<std::unique_ptr<Section>>& sections,
        RunObserver* observer, OutputSink& sink);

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
    void computeSections();

    Sections sections_;
    RunObserver* observer_;
    DiscardingSink discarded_; // the results, when the observer takes standard output
    std::unique_ptr<Printer> printer_;
    std::vector<std::string> errors_;
    FailureMessages messages_; // what standard error says of them
    NetworkReport report_;
};

} // namespace velkaro::cli
