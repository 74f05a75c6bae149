#pragma once
// The data files as the program sees them: one file read byte by byte, and
// one written whole. The real edge works in the current directory.

#include <memory>
#include <string>
#include <string_view>

namespace velkaro {

class InputFile {
public:
    virtual ~InputFile() = default;
    // The next byte, or -1 at the physical end of the file.
    virtual int readByte() = 0;
};

class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void write(std::string_view bytes) = 0;
    // Makes what was written the file's content. Without it nothing replaces
    // the file that was there before.
    virtual void commit() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Both throw a Fault (file not found, permission denied, path not found, ...).
    virtual std::unique_ptr<InputFile> openForReading(const std::string& name) = 0;
    virtual std::unique_ptr<OutputFile> createForWriting(const std::string& name) = 0;
};

} // namespace velkaro
