// What the headless console shows for a key sequence, for the browser tests
// to hold the page against: every cell's character (as Unicode) and palette
// attribute, the palette, the cursor, and at the end the printed bytes and
// the files, as JSON on standard output.
//
//   velkaro_headless_screen TOKEN...
//
// A token is a key by its tmux name (Enter, Escape, Tab, BSpace, Space,
// NPage, Left, F7, C-u, ...) or else text typed character by character, as
// tmux send-keys takes them. Each key goes down once the program waits for
// one, as the browser test types it. Three tokens are no keys:
//   @check        records the screen as it stands when the program next waits
//   @reload       a new run on the same files, with an empty printer
//   @start-again  a new run on the same files and printer
//   @no-storage   anywhere: every file written fails, as on a full disk

#include "console/console.hpp"
#include "console/key.hpp"
#include "platform/code_page_437.hpp"
#include "shell/program.hpp"
#include "support/headless_console.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velkaro::KeyString;
using velkaro::Screen;
using Json = nlohmann::json;

// One key of the script, and whether the screen is recorded when the
// program waits for it.
struct ScriptedKey {
    KeyString key;
    bool checkBefore = false;
};

struct Run {
    std::vector<ScriptedKey> keys;
    bool emptyPrinter = false;
    bool checkAtEnd = false;
};

struct ScriptEnded {};

std::string utf8(char32_t character)
{
    std::string text;
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

Json snapshot(const Screen& screen)
{
    Json rows = Json::array();
    for (int row = 1; row <= Screen::rows; ++row) {
        std::string text;
        Json attributes = Json::array();
        for (int column = 1; column <= Screen::columns; ++column) {
            const velkaro::Cell& cell = screen.cell(row, column);
            text += utf8(velkaro::cp437::toUnicode(cell.character));
            attributes.push_back(cell.attribute & 15);
        }
        rows.push_back({{"text", text}, {"attributes", attributes}});
    }
    Json palette = Json::array();
    for (const velkaro::Rgb& rgb : screen.palette())
        palette.push_back({rgb.red, rgb.green, rgb.blue});
    return {{"rows", rows}, {"palette", palette},
        {"cursor",
            {{"visible", screen.cursorVisible()}, {"row", screen.cursorRow()}, {"column", screen.cursorColumn()}}}};
}

// Hands the program the next key only when it waits for one, as the page
// gets it: the browser test types each key once the page waits again.
class OneKeyAtATimeTerminal : public velkaro::Terminal {
public:
    OneKeyAtATimeTerminal(const std::vector<ScriptedKey>& keys, Json& checks) : keys_(keys), checks_(checks) {}

    void present(const Screen& screen) override { presented_ = screen; }
    KeyString pollKey() override
    {
        KeyString key = std::move(waiting_);
        waiting_.clear();
        return key;
    }
    KeyString nextKey() override
    {
        if (waiting_.empty())
            typeNextKey();
        return pollKey();
    }
    void waitForFreshKey() override { typeNextKey(); }
    void discardWaitingKeys() override { waiting_.clear(); }
    void pause(std::chrono::milliseconds) override {}

    const std::optional<Screen>& presented() const { return presented_; }

private:
    void typeNextKey()
    {
        if (next_ == keys_.size())
            throw ScriptEnded{};
        const ScriptedKey& scripted = keys_[next_++];
        if (scripted.checkBefore && presented_)
            checks_.push_back(snapshot(*presented_));
        waiting_ = scripted.key;
    }

    const std::vector<ScriptedKey>& keys_;
    Json& checks_;
    std::size_t next_ = 0;
    KeyString waiting_;
    std::optional<Screen> presented_;
};

std::optional<KeyString> namedKey(std::string_view name)
{
    static const std::map<std::string_view, KeyString> named = {
        {"Enter", velkaro::keys::enter},
        {"Escape", velkaro::keys::escape},
        {"Tab", velkaro::keys::tab},
        {"BSpace", velkaro::keys::backspace},
        {"Space", " "},
        {"NPage", velkaro::keys::pageDown},
        {"PageDown", velkaro::keys::pageDown},
        {"Left", velkaro::keys::left},
        {"Right", velkaro::keys::right},
        {"Up", velkaro::keys::up},
        {"Down", velkaro::keys::down},
    };
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        const int number = std::stoi(std::string(name.substr(1)));
        if (number >= 1 && number <= 10)
            return velkaro::extendedKey(static_cast<unsigned char>(velkaro::code::f1 - 1 + number));
    }
    // Ctrl with a letter is its control character; the terminal takes the
    // line feed of Ctrl+J, like the carriage return of Ctrl+M, for Enter.
    if (name == "C-j" || name == "C-m")
        return velkaro::keys::enter;
    if (name.size() == 3 && name.starts_with("C-") && name[2] >= 'a' && name[2] <= 'z')
        return KeyString(1, static_cast<char>(name[2] - 'a' + 1));
    return std::nullopt;
}

// Text typed character by character, each in code page 437.
std::vector<KeyString> typedText(std::string_view text)
{
    std::vector<KeyString> keys;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (const auto code = velkaro::cp437::fromUnicode(character))
            keys.push_back(KeyString(1, static_cast<char>(*code)));
    }
    return keys;
}

std::vector<Run> parseScript(int argc, char** argv)
{
    std::vector<Run> runs(1);
    bool checkNext = false;
    const auto add = [&](KeyString key) {
        runs.back().keys.push_back(ScriptedKey{std::move(key), checkNext});
        checkNext = false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view token = argv[i];
        if (token == "@no-storage") {
            continue;
        } else if (token == "@check") {
            checkNext = true;
        } else if (token == "@reload" || token == "@start-again") {
            runs.back().checkAtEnd = checkNext;
            checkNext = false;
            runs.push_back(Run{{}, token == "@reload"});
        } else if (const auto key = namedKey(token)) {
            add(*key);
        } else {
            for (KeyString& key : typedText(token))
                add(std::move(key));
        }
    }
    runs.back().checkAtEnd = checkNext;
    return runs;
}

std::string hexBytes(std::string_view bytes)
{
    std::string hex;
    char pair[3];
    for (const char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Run> runs = parseScript(argc, argv);
    velkaro::testing::CapturedPrinter printer;
    velkaro::testing::MemoryFileSystem files;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "@no-storage")
            files.failWritesAfter = 0;
    velkaro::testing::FixedClock clock;
    Json checks = Json::array();
    Json exitStatus = nullptr;
    std::optional<Screen> lastScreen;

    for (const Run& run : runs) {
        if (run.emptyPrinter)
            printer.bytes.clear();
        OneKeyAtATimeTerminal terminal(run.keys, checks);
        velkaro::ConsoleServices console{velkaro::ConsoleEdges{terminal, printer, files, clock}};
        try {
            exitStatus = velkaro::runProgram(console);
        } catch (const ScriptEnded&) {
            exitStatus = nullptr;
        }
        lastScreen = terminal.presented();
        if (run.checkAtEnd && lastScreen)
            checks.push_back(snapshot(*lastScreen));
    }

    const velkaro::ClockReading& now = clock.reading;
    char moment[32];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day, now.hour,
        now.minute, now.second);
    Json storedFiles = Json::object();
    for (const auto& [name, content] : files.files)
        storedFiles[name] = hexBytes(content);
    Json result = {{"clock", moment}, {"checks", checks}, {"final", lastScreen ? snapshot(*lastScreen) : Json(nullptr)},
        {"printed", hexBytes(printer.bytes)}, {"files", storedFiles}, {"exitStatus", exitStatus}};
    std::cout << result.dump() << "\n";
    return 0;
}
