#pragma once
// Files the command line writes, as it sees them: each written as its text
// comes and put in place only when it is complete, and scratch files for
// text that a file needs later than it comes. A failure is remembered and
// said in the system's own words when the file is put in place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro::files {

// Why a file could not be written, in the system's own words ("No space left on device").
using Problem = std::optional<std::string>;

class FileBeingWritten {
public:
    virtual ~FileBeingWritten() = default;
    // After a failure, further text is dropped: the failure is what commit says.
    virtual void write(std::string_view text) = 0;
    // Makes what was written the file's content. Without it, or when it
    // fails, the file that was there before stays as it was.
    virtual Problem commit() = 0;
};

// Text set aside and read back in the order it was written.
class ScratchFile {
public:
    virtual ~ScratchFile() = default;
    virtual void write(std::string_view text) = 0;
    // Hands everything written to `take`, piece by piece.
    virtual Problem readBack(const std::function<void(std::string_view)>& take) = 0;
};

class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual std::unique_ptr<FileBeingWritten> create(const std::string& path) = 0;
    virtual std::unique_ptr<ScratchFile> scratch() = 0;
    // Whether `path` is the file or pipe the program's own standard output
    // or error goes to (/dev/stdout, or the file they are redirected to),
    // which a file written would replace or run into. A device such as
    // /dev/null or a terminal is not: it takes both without loss.
    virtual bool isStandardStream(const std::string& path) const = 0;
    // Whether `path` is a device or a pipe, which takes what is written as
    // it comes and keeps no file: nothing written there has a file beside it.
    virtual bool isStream(const std::string& /*path*/) const { return false; }
};

} // namespace velkaro::files
