#pragma once
// The headless console: scripted keys, an inspectable screen, captured
// printer bytes, files in memory and a fixed clock. It drives the whole
// program in tests exactly as the real terminal does.

#include "console/console.hpp"
#include "console/fault.hpp"
#include "console/screen.hpp"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::testing {

// Thrown when the program asks for a key and the script has none left.
struct ScriptFinished {};

class ScriptedTerminal : public Terminal {
public:
    void type(const KeyString& key) { waiting_.push_back(key); }
    void typeText(std::string_view text)
    {
        for (char c : text)
            waiting_.push_back(KeyString(1, c));
    }
    // Keys that go down only once the program waits for a fresh key.
    void typeAfterWait(const KeyString& key) { afterWait_.push_back(key); }

    void present(const Screen& screen) override
    {
        ++presentations;
        cursorShownAtLastPresent = screen.cursorVisible();
    }
    KeyString pollKey() override
    {
        if (waiting_.empty())
            return {};
        KeyString key = waiting_.front();
        waiting_.pop_front();
        return key;
    }
    KeyString nextKey() override
    {
        if (waiting_.empty())
            throw ScriptFinished{};
        return pollKey();
    }
    void waitForFreshKey() override
    {
        ++freshKeyWaits;
        if (afterWait_.empty())
            throw ScriptFinished{};
        waiting_.push_back(afterWait_.front());
        afterWait_.pop_front();
    }
    void discardWaitingKeys() override
    {
        discarded += waiting_.size();
        waiting_.clear();
        // Keys typed after the pause are the ones the break waits for.
        waiting_.insert(waiting_.end(), afterWait_.begin(), afterWait_.end());
        afterWait_.clear();
    }
    void pause(std::chrono::milliseconds) override { ++pauses; }

    std::size_t keysLeft() const { return waiting_.size(); }

    int presentations = 0;
    bool cursorShownAtLastPresent = false;
    int freshKeyWaits = 0;
    int pauses = 0;
    std::size_t discarded = 0;

private:
    std::deque<KeyString> waiting_;
    std::deque<KeyString> afterWait_;
};

// Captures printed bytes; can be made to fail, now or after so many bytes.
class CapturedPrinter : public PrinterPort {
public:
    void deliver(unsigned char byte) override
    {
        if (failAfter && *failAfter == 0)
            throw Fault(FaultKind::DeviceUnavailable);
        if (failAfter)
            --*failAfter;
        bytes.push_back(static_cast<char>(byte));
    }
    std::string bytes;
    std::optional<std::size_t> failAfter;
};

class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;
    // A write fails once this many bytes of it have gone out.
    std::optional<std::size_t> failWritesAfter;

    std::unique_ptr<InputFile> openForReading(const std::string& name) override
    {
        const auto found = files.find(name);
        if (found == files.end())
            throw Fault(FaultKind::FileNotFound);
        return std::make_unique<Input>(found->second);
    }
    std::unique_ptr<OutputFile> createForWriting(const std::string& name) override
    {
        return std::make_unique<Output>(*this, name);
    }

private:
    struct Input : InputFile {
        explicit Input(std::string content) : content(std::move(content)) {}
        int readByte() override { return next < content.size() ? static_cast<unsigned char>(content[next++]) : -1; }
        std::string content;
        std::size_t next = 0;
    };
    struct Output : OutputFile {
        Output(MemoryFileSystem& owner, std::string name) : owner(owner), name(std::move(name)) {}
        void write(std::string_view bytes) override
        {
            if (owner.failWritesAfter && bytes.size() > *owner.failWritesAfter) {
                written += bytes.substr(0, *owner.failWritesAfter);
                throw Fault(FaultKind::DiskFull);
            }
            written += bytes;
        }
        void commit() override { owner.files[name] = written; }
        MemoryFileSystem& owner;
        std::string name;
        std::string written;
    };
};

class FixedClock : public Clock {
public:
    ClockReading reading{2026, 7, 3, 8, 5, 9, 0};
    ClockReading now() override { return reading; }
};

// Everything a test needs to run the whole program headless.
struct HeadlessConsole {
    ScriptedTerminal terminal;
    CapturedPrinter printer;
    MemoryFileSystem files;
    FixedClock clock;
    ConsoleServices console{ConsoleEdges{terminal, printer, files, clock}};
};

} // namespace velkaro::testing
