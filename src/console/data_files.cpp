/*
 * Keeps a table of numbered files and reads or writes comma-separated items through them. Reading
 * goes through a one-byte lookahead: an item skips leading blanks, collects its bytes and then
 * consumes its separator, so the next read starts on the next item. Writing sends a whole line at
 * once. A written file takes effect when closeFile commits it; abandoning drops the writer without
 * a commit.
 */
#include "console/data_files.hpp"

#include "console/fault.hpp"
#include "console/general_number_format.hpp"
#include "console/number_syntax.hpp"

namespace velkaro {

namespace {

constexpr int endOfData = -1;
constexpr int endOfFileMark = 26;

bool isEnd(int byte) { return byte == endOfData || byte == endOfFileMark; }

} // namespace

int DataFiles::Reader::peek()
{
    // -2 means no byte is held, which is distinct from -1 for the end. Once longestLine bytes have
    // been read the file is not touched again and the end is reported.
    if (lookahead == -2) {
        lookahead = bytesRead < longestLine ? file->readByte() : endOfData;
        ++bytesRead;
    }
    // Byte 26 ends the data as the physical end does: nothing after it is read.
    return isEnd(lookahead) ? endOfData : lookahead;
}

int DataFiles::Reader::take()
{
    const int byte = peek();
    // The end is left in the lookahead, so taking past it keeps returning the end and never reads
    // the file again.
    if (byte != endOfData)
        lookahead = -2;
    return byte;
}

// Returns the lowest free number and does not reserve it; the number is taken when a file is
// opened on it. Slot 0 is never used, so numbers index the array directly.
int DataFiles::freeFileNumber() const
{
    for (int number = 1; number <= highestNumber; ++number)
        if (!entries_[static_cast<std::size_t>(number)].open())
            return number;
    throw Fault(FaultKind::IllegalFunctionCall);
}

void DataFiles::checkNumber(int number) const
{
    if (number < 1 || number > highestNumber)
        throw Fault(FaultKind::IllegalFunctionCall);
}

DataFiles::Entry& DataFiles::entry(int number)
{
    checkNumber(number);
    return entries_[static_cast<std::size_t>(number)];
}

void DataFiles::openForReading(const std::string& name, int number)
{
    Entry& e = entry(number);
    if (e.open())
        throw Fault(FaultKind::IllegalFunctionCall);
    // Opened before the entry is touched, so if opening throws, the number stays free.
    auto file = fileSystem_.openForReading(name);
    e.reader = std::make_unique<Reader>();
    e.reader->file = std::move(file);
}

void DataFiles::createForWriting(const std::string& name, int number)
{
    Entry& e = entry(number);
    if (e.open())
        throw Fault(FaultKind::IllegalFunctionCall);
    e.writer = fileSystem_.createForWriting(name);
}

DataFiles::Reader& DataFiles::reader(int number)
{
    Entry& e = entry(number);
    if (!e.reader)
        throw Fault(FaultKind::IllegalFunctionCall);
    return *e.reader;
}

void DataFiles::skipBlanks(Reader& reader)
{
    while (reader.peek() == ' ')
        reader.take();
}

// Only the end of the data faults here. A separator met at once is left for the item to end on,
// which makes an empty item.
void DataFiles::startItem(Reader& reader)
{
    skipBlanks(reader);
    if (reader.peek() == endOfData)
        throw Fault(FaultKind::InputPastEndOfFile);
}

// Consumes one separator: a comma, or a carriage return with the line feed after it. Blanks before
// it are skipped, so a number followed by " ," does not leave an empty item behind.
void DataFiles::finishItem(Reader& reader, bool endedAtComma)
{
    if (endedAtComma) {
        reader.take();
        return;
    }
    skipBlanks(reader);
    if (reader.peek() == ',') {
        reader.take();
    } else if (reader.peek() == '\r') {
        reader.take();
        if (reader.peek() == '\n')
            reader.take();
    }
}

float DataFiles::readNumberItem(int number)
{
    Reader& r = reader(number);
    startItem(r);
    std::string text;
    // A blank also ends a number, so "12 34" reads as 12 and then 34. Bytes beyond longestText are
    // still taken, or the loop would never move on.
    for (int byte = r.peek(); byte != endOfData && byte != ',' && byte != ' ' && byte != '\r'; byte = r.peek()) {
        if (text.size() < longestText)
            text.push_back(static_cast<char>(r.take()));
        else
            r.take();
    }
    finishItem(r, r.peek() == ',');
    const ScannedNumber scanned = scanLeadingNumber(text);
    if (scanned.tooLarge)
        throw Fault(FaultKind::Overflow);
    return scanned.value;
}

std::string DataFiles::readTextItem(int number)
{
    Reader& r = reader(number);
    startItem(r);
    std::string text;
    auto keep = [&text](int byte) {
        if (text.size() < longestText)
            text.push_back(static_cast<char>(byte));
    };
    // Inside quotes commas, blanks and line ends are part of the text. After the closing quote
    // blanks may still precede the comma, so finishItem is told to look for it.
    if (r.peek() == '"') {
        r.take();
        while (r.peek() != endOfData && r.peek() != '"')
            keep(r.take());
        r.take();
        finishItem(r, false);
        return text;
    }
    for (int byte = r.peek(); byte != endOfData && byte != ',' && byte != '\r'; byte = r.peek()) {
        r.take();
        // Line feeds are dropped from unquoted text, whereas a carriage return ends it.
        if (byte != '\n')
            keep(byte);
    }
    // Trailing blanks are trimmed from unquoted text only; the quoted branch has already returned.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    finishItem(r, r.peek() == ',');
    return text;
}

// Joins the items with commas and puts texts in quotes, so that a comma within a text is not read
// back as a separator.
void DataFiles::writeItems(int number, const std::vector<DataItem>& items)
{
    Entry& e = entry(number);
    if (!e.writer)
        throw Fault(FaultKind::IllegalFunctionCall);
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            line += ',';
        if (const float* value = std::get_if<float>(&items[i]))
            line += formatGeneralNumber(*value);
        else
            line += '"' + std::get<std::string>(items[i]) + '"';
    }
    line += "\r\n";
    e.writer->write(line);
}

void DataFiles::closeFile(int number)
{
    // An impossible number is ignored here, where entry would fault.
    if (number < 1 || number > highestNumber)
        return;
    Entry& e = entries_[static_cast<std::size_t>(number)];
    e.reader.reset();
    if (e.writer) {
        // Taken out of the entry before the commit, so the number is free again even if the commit
        // throws.
        auto writer = std::move(e.writer);
        writer->commit();
    }
}

void DataFiles::abandonFile(int number)
{
    if (number < 1 || number > highestNumber)
        return;
    Entry& e = entries_[static_cast<std::size_t>(number)];
    e.reader.reset();
    e.writer.reset();
}

// Goes through every number, open or not, since abandonFile does nothing to an empty entry.
void DataFiles::abandonAll()
{
    for (int number = 1; number <= highestNumber; ++number)
        abandonFile(number);
}

} // namespace velkaro
