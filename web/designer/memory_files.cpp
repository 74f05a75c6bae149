/*
 * Keeps written files and scratch text in strings instead of on a disk. A file gathers its text
 * privately and joins the writer's list on commit, so one dropped before that leaves no trace.
 */
#include "memory_files.hpp"

#include <memory>
#include <utility>

namespace velkaro::designer {

namespace {

class FileInMemory : public files::FileBeingWritten {
public:
    // Holds a reference to the writer's list, so the writer must outlive the file.
    FileInMemory(std::string name, std::vector<WrittenFile>& committed)
        : file_{std::move(name), {}},
          committed_(committed)
    {
    }
    void write(std::string_view text) override { file_.bytes.append(text); }
    files::Problem commit() override
    {
        // Moves the name and bytes out, so commit is the last call on a file.
        committed_.push_back(std::move(file_));
        return std::nullopt;
    }

private:
    WrittenFile file_;
    std::vector<WrittenFile>& committed_;
};

class ScratchInMemory : public files::ScratchFile {
public:
    void write(std::string_view text) override { text_.append(text); }
    files::Problem readBack(const std::function<void(std::string_view)>& take) override
    {
        take(text_);
        return std::nullopt;
    }

private:
    std::string text_;
};

} // namespace

std::unique_ptr<files::FileBeingWritten> MemoryFileWriter::create(const std::string& path)
{
    return std::make_unique<FileInMemory>(path, committed_);
}

std::unique_ptr<files::ScratchFile> MemoryFileWriter::scratch() { return std::make_unique<ScratchInMemory>(); }

// Leaves an empty list in the same place, so files still open can commit to it.
std::vector<WrittenFile> MemoryFileWriter::takeWrittenFiles() { return std::exchange(committed_, {}); }

} // namespace velkaro::designer
