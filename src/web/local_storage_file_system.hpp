#pragma once
// The data files of a web page, kept in the browser's local storage, one
// storage key per file, in exactly the bytes the program writes. A file
// written replaces the stored one only when committed, so a save that fails
// leaves the previous file whole.

#include "console/file_system.hpp"

namespace velkaro {

class LocalStorageFileSystem : public FileSystem {
public:
    // A file the browser has never stored is not found, as a file never saved.
    std::unique_ptr<InputFile> openForReading(const std::string& name) override;
    // Committing throws a disk-full fault when the storage is full, and a
    // permission fault when the browser keeps no storage for the page.
    std::unique_ptr<OutputFile> createForWriting(const std::string& name) override;
};

} // namespace velkaro
