#include "web/design_file_check.hpp"

#include "console/console.hpp"
#include "console/fault.hpp"
#include "model/session.hpp"
#include "state/state_file.hpp"

#include <string>

namespace velkaro {

namespace {

// The reader needs a console; reading a file touches only its files, so
// the other edges do nothing.
class NoTerminal : public Terminal {
public:
    void present(const Screen&) override {}
    KeyString pollKey() override { return {}; }
    KeyString nextKey() override { return {}; }
    void waitForFreshKey() override {}
    void discardWaitingKeys() override {}
    void pause(std::chrono::milliseconds) override {}
};

class NoPrinter : public PrinterPort {
public:
    void deliver(unsigned char) override {}
};

class NoClock : public Clock {
public:
    ClockReading now() override { return {}; }
};

// The offered bytes as the one file there is; nothing can be written.
class OfferedFile : public FileSystem {
public:
    explicit OfferedFile(std::string_view bytes) : bytes_(bytes) {}

    std::unique_ptr<InputFile> openForReading(const std::string&) override { return std::make_unique<Input>(bytes_); }
    std::unique_ptr<OutputFile> createForWriting(const std::string&) override
    {
        throw Fault(FaultKind::PermissionDenied);
    }

private:
    struct Input : InputFile {
        explicit Input(std::string_view bytes) : bytes(bytes) {}
        int readByte() override { return next < bytes.size() ? static_cast<unsigned char>(bytes[next++]) : -1; }
        std::string_view bytes;
        std::size_t next = 0;
    };

    std::string_view bytes_;
};

// Reads items past the design until the data ends; an empty item (a line
// end or a comma left over) holds nothing and does no harm.
bool holdsItemsBeyondDesign(DataFiles& files, int fileNumber)
{
    try {
        for (;;)
            if (!files.readTextItem(fileNumber).empty())
                return true;
    } catch (const Fault&) {
        return false;
    }
}

} // namespace

DesignFileVerdict checkDesignFile(std::string_view bytes)
{
    if (bytes.size() > DataFiles::longestLine)
        return DesignFileVerdict::TooLong;
    NoTerminal terminal;
    NoPrinter printer;
    OfferedFile file(bytes);
    NoClock clock;
    ConsoleServices console{ConsoleEdges{terminal, printer, file, clock}};
    Session session(console);
    try {
        loadStateFile(session);
    } catch (const Fault&) {
        return DesignFileVerdict::Unreadable;
    }
    if (holdsItemsBeyondDesign(console.files(), session.stateFileNumber))
        return DesignFileVerdict::ItemsBeyondDesign;
    return DesignFileVerdict::Design;
}

} // namespace velkaro
