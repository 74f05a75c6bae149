#include "platform/posix_file_system.hpp"

#include "platform/posix_errors.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

[[noreturn]] void throwFileFault(int error) { throw Fault(fileFaultFor(error)); }

// Reads through a small buffer: a file of any size costs the same memory.
class PosixInputFile : public InputFile {
public:
    explicit PosixInputFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixInputFile() override { ::close(descriptor_); }
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    int readByte() override
    {
        if (next_ == end_) {
            ssize_t count;
            do
                count = ::read(descriptor_, buffer_.data(), buffer_.size());
            while (count < 0 && errno == EINTR);
            if (count < 0)
                throwFileFault(errno);
            if (count == 0)
                return -1;
            next_ = 0;
            end_ = static_cast<std::size_t>(count);
        }
        return buffer_[next_++];
    }

private:
    int descriptor_;
    std::array<unsigned char, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

class PosixOutputFile : public OutputFile {
public:
    PosixOutputFile(std::string name, std::string temporaryName, int descriptor)
        : name_(std::move(name)), temporaryName_(std::move(temporaryName)), descriptor_(descriptor)
    {
    }
    ~PosixOutputFile() override
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            ::unlink(temporaryName_.c_str());
        }
    }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                throwFileFault(count < 0 ? errno : ENOSPC);
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
    }

    void commit() override
    {
        if (::fsync(descriptor_) != 0)
            throwFileFault(errno);
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0 || ::rename(temporaryName_.c_str(), name_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporaryName_.c_str());
            throwFileFault(error);
        }
    }

private:
    std::string name_;
    std::string temporaryName_;
    int descriptor_;
};

} // namespace

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& name)
{
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throwFileFault(errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw Fault(FaultKind::PathFileAccessError);
    }
    return std::make_unique<PosixInputFile>(descriptor);
}

std::unique_ptr<OutputFile> PosixFileSystem::createForWriting(const std::string& name)
{
    std::string temporaryName = name + ".XXXXXX";
    const int descriptor = ::mkstemp(temporaryName.data());
    if (descriptor < 0)
        throwFileFault(errno);
    // mkstemp makes the file private; a state file is an ordinary user file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return std::make_unique<PosixOutputFile>(name, std::move(temporaryName), descriptor);
}

} // namespace velkaro
