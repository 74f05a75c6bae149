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

bool anyTakesStandardOutput(const Sections& sections)
{
    for (const Section* section : sections)
        if (section->takesStandardOutput())
            return true;
    return false;
}

} // namespace

Run::Run(const RunHeader& header, Format format, const std::vector<std::unique_ptr<Section>>& sections,
         OutputSink& sink)
    : sections_(wantedSections(sections)), standardOutput_(sink),
      printer_(makePrinter(format, anyTakesStandardOutput(sections_) ? discarded_ : sink, sections_)),
      report_{rf::Pad{}, std::nullopt, rf::Analysis{}, {}}
{
    printer_->begin(header);
}

void Run::fail(rf::PadType type, const std::string& message)
{
    std::string error(rf::padTypeName(type));
    error += " pad: " + message;
    reportError(error);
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
    report_.sections.clear();
    const std::size_t earlierErrors = errors_.size();
    for (const Section* section : sections_)
        report_.sections.push_back(section->compute(report_, errors_));
    reportErrorsFrom(earlierErrors);
    printer_->network(report_);
    std::swap(report_.pad, pad);
}

void Run::reportErrorsFrom(std::size_t first) const
{
    for (std::size_t i = first; i < errors_.size(); ++i)
        reportError(errors_[i]);
}

int Run::finish()
{
    const std::size_t earlierErrors = errors_.size();
    for (const Section* section : sections_)
        section->finishRun(standardOutput_, errors_);
    reportErrorsFrom(earlierErrors);
    printer_->end(errors_);
    return errors_.empty() ? allMade : someNotMade;
}

} // namespace velkaro::cli
