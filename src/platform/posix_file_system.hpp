#pragma once
// The data files in the current directory. Only a regular file is read;
// anything else (a named pipe, a device) is a file that cannot be opened, and
// nothing is opened in a way that waits. A file written goes to a file with
// no name in the same directory (or, where the file system cannot make one,
// to a temporary file beside it), reaches the disk, and only then is named
// and replaces the old one, so a save that fails part-way, or is killed,
// leaves the previous file whole and no temporary file behind. The new
// file keeps the old one's permissions and owner; a symbolic link is
// followed and kept; a file the user may not write is refused, as an
// ordinary open would refuse it; a target that is no regular file (such as
// /dev/null) is written in place.

#include "console/file_system.hpp"

namespace velkaro {

class PosixFileSystem : public FileSystem {
public:
    enum class TemporaryFiles { UnnamedWherePossible, AlwaysNamed };
    // AlwaysNamed does what a file system without unnamed files makes a
    // save do; for the tests of that way.
    explicit PosixFileSystem(TemporaryFiles temporaryFiles = TemporaryFiles::UnnamedWherePossible)
        : temporaryFiles_(temporaryFiles)
    {
    }

    std::unique_ptr<InputFile> openForReading(const std::string& name) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& name) override;

private:
    TemporaryFiles temporaryFiles_;
};

} // namespace velkaro
