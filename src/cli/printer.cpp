/*
 * Picks the printer for a format: only CSV also needs the sections, and anything else unmatched
 * gets text.
 */
#include "cli/printer.hpp"

namespace velkaro::cli {

std::unique_ptr<Printer> makePrinter(Format format, OutputSink& sink, const Sections& sections)
{
    switch (format) {
    case Format::Json: return makeJsonPrinter(sink);
    case Format::Csv: return makeCsvPrinter(sink, sections);
    case Format::Text: break;
    }
    return makeTextPrinter(sink);
}

} // namespace velkaro::cli
