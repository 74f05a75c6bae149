#pragma once
// The exports of `design` and `analyse`: --spice, --spice-testbench,
// --touchstone (with --frequencies, --touchstone-version, --reference) and
// --svg. A section that adds nothing to the printed results: it keeps each
// network of the run and, when the run is over, writes the files from it.
// The text itself is made in src/export; this is the edge that puts it in
// files (each written to a temporary file and renamed into place) or on
// standard output.

#include "cli/section.hpp"
#include "console/file_system.hpp"
#include "export/exported_pad.hpp"
#include "export/touchstone.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::cli {

// Standard output as an export's file name.
inline constexpr const char* standardOutputName = "-";

// A Touchstone file or a schematic holds one pad; a run of more pads than
// this (a long sweep) writes no such files rather than flood a directory.
inline constexpr std::size_t maximumFilesPerExport = 1000;

struct ExportOptions {
    std::string spice;          // empty when not asked for
    std::string spiceTestbench; // likewise
    std::string touchstone;
    std::string svg;
    exports::TouchstoneRequest touchstoneRequest;
};

class ExportSection : public Section {
public:
    // Files are written through `files` (the real file system in the program).
    explicit ExportSection(FileSystem& files);

    void addOptions(CLI::App& command) override;
    bool wanted() const override;
    std::unique_ptr<SectionFigures> compute(
        const NetworkReport& network, std::vector<std::string>& errors) const override;
    void writeText(const SectionFigures&, TextBuffer&) const override {}
    void writeJson(const SectionFigures&, JsonObject&) const override {}
    std::vector<std::string> csvColumns() const override { return {}; }
    void writeCsv(const SectionFigures*, CsvRow&) const override {}

    bool takesStandardOutput() const override;
    void finishRun(OutputSink& standardOutput, std::vector<std::string>& errors) const override;

private:
    void writeFile(const std::string& name, const std::string& text, OutputSink& standardOutput,
        std::vector<std::string>& errors) const;

    FileSystem& files_;
    ExportOptions options_;
    // The networks of the run as they come; compute() is const for the
    // printers' sake, but keeping them is all it does.
    mutable std::vector<exports::ExportedPad> pads_;
};

// The section writing through the real file system.
std::unique_ptr<Section> makeExportSection();

} // namespace velkaro::cli
