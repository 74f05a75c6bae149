#include "platform/posix_file_system.hpp"

#include "platform/posix_errors.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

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

// Where the new content waits until commit makes it the target's.
enum class Staging {
    InPlace, // a target that is no regular file (a device such as /dev/null), written straight into
    Unnamed, // a file with no name in the target's directory, named only just before the rename
    Named,   // a temporary file beside the target, named from the start
};

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives an unnamed file the name pattern.XXXXXX, the X's chosen afresh until
// one is free; the name is returned.
std::string linkUnnamedFile(int descriptor, const std::string& target)
{
    static constexpr char nameCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int attempts = 100;
    static std::minstd_rand choose(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof nameCharacters - 2);
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(descriptor);
    int error = EEXIST;
    for (int attempt = 0; attempt < attempts && error == EEXIST; ++attempt) {
        std::string name = target + ".XXXXXX";
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = nameCharacters[pick(choose)];
        // Linking the descriptor itself needs a privilege; its name under
        // /proc does not.
        if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        error = errno;
    }
    throwFileFault(error);
}

class PosixOutputFile : public OutputFile {
public:
    PosixOutputFile(std::string name, Staging staging, std::string temporaryName, int descriptor)
        : name_(std::move(name)),
          staging_(staging),
          temporaryName_(std::move(temporaryName)),
          descriptor_(descriptor)
    {
    }
    ~PosixOutputFile() override
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            if (staging_ == Staging::Named)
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
        if (staging_ == Staging::InPlace) {
            const int descriptor = std::exchange(descriptor_, -1);
            if (::close(descriptor) != 0)
                throwFileFault(errno);
            return;
        }
        // On the disk first, and only then a name: a run killed while the
        // disk is slow leaves no unnamed file behind.
        if (::fsync(descriptor_) != 0)
            throwFileFault(errno);
        if (staging_ == Staging::Unnamed) {
            temporaryName_ = linkUnnamedFile(descriptor_, name_);
            staging_ = Staging::Named;
        }
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0 || ::rename(temporaryName_.c_str(), name_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporaryName_.c_str());
            throwFileFault(error);
        }
    }

private:
    std::string name_;
    Staging staging_;
    std::string temporaryName_; // while Named
    int descriptor_;
};

// Errors of a file system, or a kernel, that cannot make an unnamed file.
bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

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
    // Only a regular file holds data; anything else (a named pipe, a device
    // such as /dev/zero, a directory) is a file that cannot be opened. It is
    // asked first, so such a file is never opened at all, and opened without
    // waiting, and asked again, in case the name changed in between.
    struct stat named {};
    if (::stat(name.c_str(), &named) != 0)
        throwFileFault(errno);
    if (!S_ISREG(named.st_mode))
        throw Fault(FaultKind::PathFileAccessError);
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        throwFileFault(errno);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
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
        // Opened without waiting: a named pipe nobody reads is a failed save, not a hang.
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0)
            throwFileFault(errno);
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return std::make_unique<PosixOutputFile>(target, Staging::InPlace, std::string{}, descriptor);
    }
    // A file the user may not write stays as it is, as an ordinary open
    // would leave it.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throwFileFault(errno);

    Staging staging = Staging::Unnamed;
    std::string temporaryName;
    int descriptor = -1;
    errno = EOPNOTSUPP;
    if (temporaryFiles_ == TemporaryFiles::UnnamedWherePossible)
        descriptor = ::open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0 && unnamedFilesUnsupported(errno)) {
        staging = Staging::Named;
        temporaryName = target + ".XXXXXX";
        descriptor = ::mkstemp(temporaryName.data());
    }
    if (descriptor < 0)
        throwFileFault(errno);
    if (exists) {
        keepOwnerAndMode(descriptor, old);
    } else {
        // The temporary file is private; a new state file is an ordinary user file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    return std::make_unique<PosixOutputFile>(target, staging, std::move(temporaryName), descriptor);
}

} // namespace velkaro
