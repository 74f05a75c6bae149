#include "cli/printer.hpp"

namespace velkaro::cli {

std::unique_ptr<Printer> makePrinter(Format format, OutputSink& sink, Sections sections)
{
    switch (format) {
    case Format::Json: return makeJsonPrinter(sink, std::move(sections));
    case Format::Csv: return makeCsvPrinter(sink, std::move(sections));
    case Format::Text: break;
    }
    return makeTextPrinter(sink, std::move(sections));
}

} // namespace velkaro::cli
