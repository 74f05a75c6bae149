#pragma once
// The files of the real file system. A file goes to a temporary file beside
// it (one with no name until then, where the file system can make one),
// reaches the disk, and only then replaces the old one by a rename, so
// a write that fails part-way leaves the old file whole and no temporary
// one behind; the new file keeps the old one's permissions; a symbolic link
// is followed and kept; a target that is no regular file (such as
// /dev/null, or a named pipe with a reader) is written in place, and one
// that would make the program wait (a pipe nobody reads) is a failure.
// Scratch files have no name and vanish with the program.

#include "files/file_writer.hpp"

namespace velkaro::files {

class PosixFileWriter : public FileWriter {
public:
    std::unique_ptr<FileBeingWritten> create(const std::string& path) override;
    std::unique_ptr<ScratchFile> scratch() override;
    bool isStandardStream(const std::string& path) const override;
    bool isStream(const std::string& path) const override;
};

} // namespace velkaro::files
