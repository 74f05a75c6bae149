#include "platform/posix_file_system.hpp"

#include "platform/posix_errors.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Written to a temporary file beside the target, which replaces the target
// only on commit; or, for a target that is no regular file (a device such
// as /dev/null), written straight into it.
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
            if (!temporaryName_.empty())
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
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (temporaryName_.empty()) {
            if (::close(descriptor) != 0)
                throwFileFault(errno);
            return;
        }
        if (::fsync(descriptor) != 0 || ::close(descriptor) != 0 ||
            ::rename(temporaryName_.c_str(), name_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporaryName_.c_str());
            throwFileFault(error);
        }
    }

private:
    std::string name_;
    std::string temporaryName_; // empty when written in place
    int descriptor_;
};

// The file a name stands for: a symbolic link is followed, so that the file
// it points to is the one replaced and the link stays.
std::string fileNamedBy(const std::string& name)
{
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return name;
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (!resolved)
        throwFileFault(errno);
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Gives the new file what the old one had: its permissions and, where this
// process may, its owner.
void keepOwnerAndMode(int descriptor, const struct stat& old)
{
    ::fchmod(descriptor, old.st_mode & 07777);
    const bool ownedByAnother = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
    // Only a privileged process may give a file away; when this one may not,
    // the new file stays its own, without the old owner's set-id bits.
    if (ownedByAnother && ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        ::fchmod(descriptor, old.st_mode & 0777);
}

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
    const std::string target = fileNamedBy(name);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw Fault(FaultKind::PathFileAccessError);
    if (exists && !S_ISREG(old.st_mode)) {
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0)
            throwFileFault(errno);
        return std::make_unique<PosixOutputFile>(target, std::string{}, descriptor);
    }
    // A file the user may not write stays as it is, as an ordinary open
    // would leave it.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throwFileFault(errno);

    std::string temporaryName = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporaryName.data());
    if (descriptor < 0)
        throwFileFault(errno);
    if (exists) {
        keepOwnerAndMode(descriptor, old);
    } else {
        // mkstemp makes the file private; a new state file is an ordinary user file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    return std::make_unique<PosixOutputFile>(target, std::move(temporaryName), descriptor);
}

} // namespace velkaro
