#pragma once
// The exports of `design` and `analyse`: --spice, --spice-testbench,
// --touchstone (with --frequencies, --touchstone-version, --reference) and
// --svg. They add nothing to the printed results: they watch the run, keep
// each network and, when the run is over, write the files from them.
// The text itself is made in src/export; this is the edge that puts it in
// files (each written to a temporary file and renamed into place) or on
// standard output.

#include "cli/run.hpp"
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

class Exports : public RunObserver {
public:
    // Files are written through `files` (the real file system in the program).
    explicit Exports(FileSystem& files);

    void addOptions(CLI::App& command);
    bool wanted() const;

    bool takesStandardOutput() const override;
    void network(const NetworkReport& network) override;
    void finish(OutputSink& standardOutput, std::vector<std::string>& errors) override;

private:
    void writeFile(const std::string& name, const std::string& text, OutputSink& standardOutput,
        std::vector<std::string>& errors) const;

    FileSystem& files_;
    ExportOptions options_;
    std::vector<exports::ExportedPad> pads_; // the networks of the run as they come
};

// The exports writing through the real file system.
std::unique_ptr<Exports> makeExports();

} // namespace velkaro::cli
