#pragma once
// The data files in the current directory. A file written goes to a
// temporary file beside it, reaches the disk, and only then replaces the old
// one, so a save that fails part-way leaves the previous file whole.

#include "console/file_system.hpp"

namespace velkaro {

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<InputFile> openForReading(const std::string& name) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& name) override;
};

} // namespace velkaro
