#include "cli/run.hpp"

#include "cli/standard_output.hpp"

#include <utility>

namespace velkaro::cli {

namespace {

Sections wantedSections(const std::vector<std::unique_ptr<Section>>& sections)
{
    Sections wanted;
    for (const auto& section : sections)
        if (section->wanted())
            wanted.push_back(section.get());
    return wanted;
}

} // namespace

Run::Run(const RunHeader& header, Format format, const std::vector<std::unique_ptr<Section>>& sections,
    RunObserver* observer, OutputSink& sink)
    : sections_(wantedSections(sections)),
      observer_(observer),
      printer_(makePrinter(format, observer && observer->takesStandardOutput() ? discarded_ : sink, sections_)),
      messages_(reportError),
      report_{rf::Pad{}, std::nullopt, rf::Analysis{}, {}}
{
    printer_->begin(header);
    if (observer_)
        observer_->start(sink);
}

void Run::fail(rf::PadType type, const std::string& message)
{
    std::string error(rf::padTypeName(type));
    error += " pad: " + message;
    messages_.add(error, message);
    errors_.push_back(std::move(error));
}

void Run::add(rf::PadType type, rf::Result<rf::Pad> pad, std::optional<double> wantedLossDb)
{
    if (!pad)
        fail(type, pad.error().message);
    else
        add(pad.value(), wantedLossDb);
}

void Run::add(rf::Pad& pad, std::optional<double> wantedLossDb)
{
    rf::Result<rf::Analysis> analysis = rf::analyse(pad);
    if (!analysis) {
        fail(pad.type, analysis.error().message);
        return;
    }
    std::swap(report_.pad, pad);
    report_.wantedLossDb = wantedLossDb;
    report_.analysis = *analysis;
    computeSections();
    printer_->network(report_);
    if (observer_)
        observer_->network(report_);
    std::swap(report_.pad, pad);
}

// A network's sections stand or fall together: the later ones build on the
// figures of the earlier, so one that cannot be worked out leaves the
// network with none, and its reason is the network's one error.
void Run::computeSections()
{
    report_.sections.clear();
    for (const Section* section : sections_) {
        if (const std::optional<std::string> refusal = section->refusal(report_)) {
            fail(report_.pad.type, *refusal);
            return;
        }
    }
    for (const Section* section : sections_) {
        rf::Result<Figures> figures = section->compute(report_);
        if (!figures) {
            report_.sections.clear();
            fail(report_.pad.type, figures.error().message);
            return;
        }
        report_.sections.push_back(std::move(figures.value()));
    }
}

int Run::finish()
{
    if (observer_) {
        const std::size_t earlierErrors = errors_.size();
        observer_->finish(errors_);
        for (std::size_t i = earlierErrors; i < errors_.size(); ++i)
            messages_.add(errors_[i]);
    }
    messages_.finish();
    printer_->end(errors_);
    return errors_.empty() ? allMade : someNotMade;
}

} // namespace velkaro::cli
