#pragma once
// Numbered data files, 1 to 255, and the item rules of the state file.

#include "console/file_system.hpp"

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace velkaro {

using DataItem = std::variant<float, std::string>;

class DataFiles {
public:
    static constexpr int highestNumber = 255;
    // The longest text item kept; the rest of a longer item is read past.
    static constexpr std::size_t longestText = 32767;
    // The longest line the state file's format holds: fourteen items of the
    // longest text, the quotes of the four texts, thirteen commas and the
    // line end. A file is read no further; what lies beyond counts as the
    // end of the data, so a file of any size loads at once.
    static constexpr std::size_t itemsInALine = 14;
    static constexpr std::size_t textItemsInALine = 4;
    static constexpr std::size_t longestLine =
        itemsInALine * longestText + 2 * textItemsInALine + (itemsInALine - 1) + 2;

    explicit DataFiles(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

    int freeFileNumber() const;
    void openForReading(const std::string& name, int number);
    void createForWriting(const std::string& name, int number);
    float readNumberItem(int number);
    std::string readTextItem(int number);
    void writeItems(int number, const std::vector<DataItem>& items);
    // A file written and closed replaces the old one; a number not open is ignored.
    void closeFile(int number);
    // Like closeFile, but a file being written is abandoned and the old one kept.
    void abandonFile(int number);
    // Every open file abandoned, as at the end of the run or the break.
    void abandonAll();

private:
    struct Reader {
        std::unique_ptr<InputFile> file;
        int lookahead = -2; // -2: nothing looked at yet
        std::size_t bytesRead = 0;
        int peek();
        int take();
    };
    struct Entry {
        std::unique_ptr<Reader> reader;
        std::unique_ptr<OutputFile> writer;
        bool open() const { return reader || writer; }
    };

    Entry& entry(int number);
    Reader& reader(int number);
    void checkNumber(int number) const;
    static void skipBlanks(Reader& reader);
    static void startItem(Reader& reader);
    static void finishItem(Reader& reader, bool endedAtComma);

    FileSystem& fileSystem_;
    std::array<Entry, highestNumber + 1> entries_{};
};

} // namespace velkaro
