#include "files/posix_file_writer.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro::files {

namespace {

// Large enough that a long sweep costs few system calls.
constexpr std::size_t blockBytes = 1 << 16;

Problem reasonFor(int error) { return std::string(std::strerror(error)); }

// Writes all of `text`, or gives the reason it could not.
Problem writeAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return reasonFor(count < 0 ? errno : ENOSPC);
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

// A descriptor written through a block of memory, its first failure kept.
class BlockWriter {
public:
    explicit BlockWriter(int descriptor) : descriptor_(descriptor) {}
    ~BlockWriter()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void write(std::string_view text)
    {
        if (problem_)
            return;
        block_.append(text);
        if (block_.size() >= blockBytes)
            flush();
    }
    void flush()
    {
        if (!problem_)
            problem_ = writeAll(descriptor_, block_);
        block_.clear();
    }
    // Flushes and closes; the first failure of all, if any.
    Problem close()
    {
        flush();
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0 && !problem_)
            problem_ = reasonFor(errno);
        return problem_;
    }
    int descriptor() const { return descriptor_; }
    Problem& problem() { return problem_; }

private:
    int descriptor_;
    std::string block_;
    Problem problem_;
};

// A file that could not even be started: it says why at commit.
class RefusedFile : public FileBeingWritten {
public:
    explicit RefusedFile(int error) : problem_(reasonFor(error)) {}
    void write(std::string_view) override {}
    Problem commit() override { return problem_; }

private:
    Problem problem_;
};

// A device or a pipe, written straight into.
class FileInPlace : public FileBeingWritten {
public:
    explicit FileInPlace(int descriptor) : out_(descriptor) {}
    void write(std::string_view text) override { out_.write(text); }
    Problem commit() override { return out_.close(); }

private:
    BlockWriter out_;
};

// Gives a file with no name a temporary name beside the target, the
// letters chosen afresh until one is free; the name, or why there is none.
std::variant<std::string, int> linkUnnamedFile(int descriptor, const std::string& target)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int attempts = 100;
    static constexpr std::size_t randomLetters = 6;
    static std::minstd_rand choose(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(descriptor);
    int error = EEXIST;
    for (int attempt = 0; attempt < attempts && error == EEXIST; ++attempt) {
        std::string name = target + ".";
        for (std::size_t i = 0; i < randomLetters; ++i)
            name += letters[pick(choose)];
        // Linking the descriptor itself needs a privilege; its name under /proc does not.
        if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        error = errno;
    }
    return error;
}

// A new file beside the target that replaces it by a rename. Where the file
// system can, it has no name until then (an empty `temporary`), so that a
// run killed part-way (a long sweep, interrupted) leaves nothing behind.
class FileReplacedByRename : public FileBeingWritten {
public:
    FileReplacedByRename(std::string target, std::string temporary, int descriptor)
        : target_(std::move(target)),
          temporary_(std::move(temporary)),
          out_(descriptor)
    {
    }
    ~FileReplacedByRename() override
    {
        if (!committed_ && !temporary_.empty())
            ::unlink(temporary_.c_str());
    }
    FileReplacedByRename(const FileReplacedByRename&) = delete;
    FileReplacedByRename& operator=(const FileReplacedByRename&) = delete;

    void write(std::string_view text) override { out_.write(text); }

    Problem commit() override
    {
        out_.flush();
        // On the disk first, and only then under the name.
        if (!out_.problem() && ::fsync(out_.descriptor()) != 0)
            out_.problem() = reasonFor(errno);
        if (!out_.problem() && temporary_.empty()) {
            auto named = linkUnnamedFile(out_.descriptor(), target_);
            if (const int* error = std::get_if<int>(&named))
                out_.problem() = reasonFor(*error);
            else
                temporary_ = std::get<std::string>(named);
        }
        if (Problem problem = out_.close())
            return problem;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return reasonFor(errno);
        committed_ = true;
        return std::nullopt;
    }

private:
    std::string target_;
    std::string temporary_;
    BlockWriter out_;
    bool committed_ = false;
};

class PosixScratchFile : public ScratchFile {
public:
    explicit PosixScratchFile(std::FILE* file) : file_(file) {}
    ~PosixScratchFile() override
    {
        if (file_)
            std::fclose(file_);
    }
    PosixScratchFile(const PosixScratchFile&) = delete;
    PosixScratchFile& operator=(const PosixScratchFile&) = delete;

    void write(std::string_view text) override
    {
        if (!problem_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            problem_ = reasonFor(errno);
    }

    Problem readBack(const std::function<void(std::string_view)>& take) override
    {
        if (!problem_ && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
            problem_ = reasonFor(errno);
        std::array<char, blockBytes> block{};
        while (!problem_) {
            const std::size_t count = std::fread(block.data(), 1, block.size(), file_);
            if (count > 0)
                take(std::string_view(block.data(), count));
            if (count < block.size()) {
                if (std::ferror(file_))
                    problem_ = reasonFor(errno);
                break;
            }
        }
        return problem_;
    }

private:
    std::FILE* file_;
    Problem problem_;
};

class ScratchRefused : public ScratchFile {
public:
    explicit ScratchRefused(int error) : problem_(reasonFor(error)) {}
    void write(std::string_view) override {}
    Problem readBack(const std::function<void(std::string_view)>&) override { return problem_; }

private:
    Problem problem_;
};

// The file a name stands for: a symbolic link is followed, so that the file
// it points to is the one replaced and the link stays.
std::string fileNamedBy(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path; // a dangling link: the open says why
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Errors of a file system, or a kernel, that cannot make a file with no name.
bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

std::unique_ptr<FileBeingWritten> PosixFileWriter::create(const std::string& path)
{
    const std::string target = fileNamedBy(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return std::make_unique<RefusedFile>(EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        // Opened without waiting: a named pipe nobody reads is a failure, not a hang.
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0)
            return std::make_unique<RefusedFile>(errno);
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return std::make_unique<FileInPlace>(descriptor);
    }
    // A file the user may not write stays as it is, as an ordinary open would leave it.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return std::make_unique<RefusedFile>(errno);
    std::string temporary;
    int descriptor = ::open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0 && unnamedFilesUnsupported(errno)) {
        temporary = target + ".XXXXXX";
        descriptor = ::mkstemp(temporary.data());
    }
    if (descriptor < 0)
        return std::make_unique<RefusedFile>(errno);
    if (exists) {
        ::fchmod(descriptor, old.st_mode & 0777);
    } else {
        // The temporary file is private; the file it becomes is an ordinary one.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    return std::make_unique<FileReplacedByRename>(target, std::move(temporary), descriptor);
}

std::unique_ptr<ScratchFile> PosixFileWriter::scratch()
{
    std::FILE* file = std::tmpfile();
    if (!file)
        return std::make_unique<ScratchRefused>(errno);
    return std::make_unique<PosixScratchFile>(file);
}

bool PosixFileWriter::isStandardStream(const std::string& path) const
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || S_ISCHR(named.st_mode))
        return false;
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(stream, &open) == 0 && sameFile(named, open))
            return true;
    }
    return false;
}

bool PosixFileWriter::isStream(const std::string& path) const
{
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
}

} // namespace velkaro::files
