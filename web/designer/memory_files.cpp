// The command line's file system in the page: the same class the terminal
// build gets from src/platform, with its files held in memory. A file is
// there only once committed, as on a disk where it is renamed into place.
// The command line reaches its files through this class alone; once it
// takes a writer from its caller instead, the page hands in one of its own
// and this goes.

#include "memory_files.hpp"

#include "console/fault.hpp"
#include "platform/posix_file_system.hpp"

#include <memory>
#include <utility>

namespace velkaro::designer {

namespace {

std::vector<WrittenFile>& committedFiles()
{
    static std::vector<WrittenFile> files;
    return files;
}

class MemoryOutputFile : public OutputFile {
public:
    explicit MemoryOutputFile(std::string name) : file_{std::move(name), {}} {}
    void write(std::string_view bytes) override { file_.bytes.append(bytes); }
    void commit() override { committedFiles().push_back(std::move(file_)); }

private:
    WrittenFile file_;
};

} // namespace

std::vector<WrittenFile> takeWrittenFiles() { return std::exchange(committedFiles(), {}); }

} // namespace velkaro::designer

namespace velkaro {

// The page reads no files: a run asks for none.
std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string&) { throw Fault(FaultKind::FileNotFound); }

std::unique_ptr<OutputFile> PosixFileSystem::createForWriting(const std::string& name)
{
    // Memory has one way of keeping a file, whatever the disk's would be.
    static_cast<void>(temporaryFiles_);
    return std::make_unique<designer::MemoryOutputFile>(name);
}

} // namespace velkaro
