#pragma once
// The files a run of the command line writes, kept in memory for the page
// that started it: the page has no disk of its own, and offers each file as
// a download instead.

#include "files/file_writer.hpp"

#include <string>
#include <vector>

namespace velkaro::designer {

struct WrittenFile {
    std::string name;
    std::string bytes;
};

// A file is there only once committed, as on a disk where it is renamed
// into place; the page has no standard stream a file could run into.
class MemoryFileWriter : public files::FileWriter {
public:
    std::unique_ptr<files::FileBeingWritten> create(const std::string& path) override;
    std::unique_ptr<files::ScratchFile> scratch() override;
    bool isStandardStream(const std::string&) const override { return false; }

    // Every file committed since the last call, in the order committed; takes them.
    std::vector<WrittenFile> takeWrittenFiles();

private:
    std::vector<WrittenFile> committed_;
};

} // namespace velkaro::designer
