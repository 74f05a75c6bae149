/*
 * Serves the program's files out of browser storage, with memory in between. Reading copies the
 * stored file whole and then gives it out byte by byte; writing gathers the bytes in a string,
 * which reaches the page only in commit. An output dropped without commit leaves the storage
 * untouched.
 */
#include "web/local_storage_file_system.hpp"

#include "console/fault.hpp"
#include "web/page_bridge.hpp"

#include <string>
#include <vector>

namespace velkaro {

namespace {

constexpr int storedWhole = 0;
constexpr int storageFull = 1;

class StoredInput : public InputFile {
public:
    explicit StoredInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Unsigned bytes widen to 0 to 255, so a stored 255 stays distinct from the -1 at the end.
    int readByte() override { return next_ < bytes_.size() ? bytes_[next_++] : -1; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

class StoredOutput : public OutputFile {
public:
    explicit StoredOutput(std::string name) : name_(std::move(name)) {}

    void write(std::string_view bytes) override { written_.append(bytes); }

    void commit() override
    {
        const int outcome = velkaro_page_store(
            name_.c_str(), reinterpret_cast<const std::uint8_t*>(written_.data()), static_cast<int>(written_.size()));
        if (outcome == storageFull)
            throw Fault(FaultKind::DiskFull);
        if (outcome != storedWhole)
            throw Fault(FaultKind::PermissionDenied);
    }

private:
    std::string name_;
    std::string written_;
};

} // namespace

std::unique_ptr<InputFile> LocalStorageFileSystem::openForReading(const std::string& name)
{
    const int length = velkaro_page_stored_length(name.c_str());
    // Zero is a stored but empty file; only a negative length means there is none.
    if (length < 0)
        throw Fault(FaultKind::FileNotFound);
    // The read call is given no capacity, so the buffer must have its full length first.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    velkaro_page_read_stored(name.c_str(), bytes.data());
    return std::make_unique<StoredInput>(std::move(bytes));
}

std::unique_ptr<OutputFile> LocalStorageFileSystem::createForWriting(const std::string& name)
{
    return std::make_unique<StoredOutput>(name);
}

} // namespace velkaro
