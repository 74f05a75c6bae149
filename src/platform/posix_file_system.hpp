#pragma once
// The data files in the current directory. A file written goes to a
// temporary file beside it, reaches the disk, and only then replaces the old
// one, so a save that fails part-way leaves the previous file whole. The new
// file keeps the old one's permissions and owner; a symbolic link is
// followed and kept; a file the user may not write is refused, as an
// ordinary open would refuse it; a target that is no regular file (such as
// /dev/null) is written in place.

#include "console/file_system.hpp"

namespace velkaro {

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<InputFile> openForReading(const std::string& name) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& name) override;
};

} // namespace velkaro
