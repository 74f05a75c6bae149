#include "cli/standard_output.hpp"

#include <cerrno>
#include <cstring>

namespace velkaro::cli {

namespace {
// Large enough that a sweep costs few system calls, small enough to stream.
constexpr std::size_t blockBytes = 1 << 16;
} // namespace

StandardOutput::~StandardOutput() { finish(); }

void StandardOutput::write(std::string_view text)
{
    block_.append(text);
    if (block_.size() >= blockBytes)
        flushBlock();
}

void StandardOutput::flushBlock()
{
    if (!block_.empty() && firstError_ == 0 && std::fwrite(block_.data(), 1, block_.size(), stream_) != block_.size())
        firstError_ = errno != 0 ? errno : EIO;
    block_.clear();
}

std::optional<std::string> StandardOutput::finish()
{
    flushBlock();
    if (firstError_ == 0 && std::fflush(stream_) != 0)
        firstError_ = errno != 0 ? errno : EIO;
    if (firstError_ == 0 && std::ferror(stream_))
        firstError_ = EIO;
    if (firstError_ == 0)
        return std::nullopt;
    return std::string("cannot write standard output: ") + std::strerror(firstError_);
}

void reportError(const std::string& message) { std::fprintf(stderr, "velkaro: %s\n", message.c_str()); }

} // namespace velkaro::cli
