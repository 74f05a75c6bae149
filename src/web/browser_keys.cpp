#include "web/browser_keys.hpp"

#include "platform/code_page_437.hpp"

#include <optional>

namespace velkaro {

namespace {

struct NamedKey {
    std::string_view name;
    KeyString key;
};

// The PC scan codes of the keys that yield no character, as the terminal
// edge gives them, and the keys that yield a control character.
const NamedKey namedKeys[] = {
    {"F1", keys::f1},
    {"F2", extendedKey(code::f2)},
    {"F3", extendedKey(code::f3)},
    {"F4", extendedKey(code::f4)},
    {"F5", keys::f5},
    {"F6", keys::f6},
    {"F7", keys::f7},
    {"F8", extendedKey(code::f8)},
    {"F9", extendedKey(code::f9)},
    {"F10", extendedKey(code::f10)},
    {"F11", extendedKey(code::f11)},
    {"F12", extendedKey(code::f12)},
    {"ArrowUp", keys::up},
    {"PageUp", extendedKey(code::pageUp)},
    {"ArrowLeft", keys::left},
    {"ArrowRight", keys::right},
    {"Home", extendedKey(code::home)},
    {"End", extendedKey(code::end)},
    {"ArrowDown", keys::down},
    {"PageDown", keys::pageDown},
    {"Insert", extendedKey(code::insert)},
    {"Delete", extendedKey(code::deleteKey)},
    {"Backspace", keys::backspace},
    {"Enter", keys::enter},
    {"Tab", keys::tab},
    {"Escape", keys::escape},
};

// Shift+Tab is the back tab, a key of its own.
const KeyString backTab = extendedKey(code::backTab);

constexpr unsigned char lineFeed = 10;
constexpr unsigned char firstControlLetter = 1;         // Ctrl+A
constexpr unsigned char lastControlCode = code::escape; // Ctrl+[

// The one Unicode character a key name holds, or nothing when it holds more
// (a named key such as "Shift" or "Unidentified").
std::optional<char32_t> singleCharacter(std::string_view utf8)
{
    if (utf8.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t length = 1;
    char32_t character = lead;
    if (lead >= 0xF0) {
        length = 4;
        character = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        character = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        character = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    if (utf8.size() != length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i)
        character = (character << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
    return character;
}

// Ctrl with a letter or one of @ [ \ ] ^ _ gives the control character a
// terminal sends for it; the terminal edge then keeps Ctrl+A to Ctrl+Z and
// Esc, takes Ctrl+J (line feed) for Enter, and has no key for the rest.
KeyString controlKey(char32_t character)
{
    if (character >= U'a' && character <= U'z')
        character -= U'a' - U'A';
    if (character < U'@' || character > U'_')
        return {};
    const auto code = static_cast<unsigned char>(character - U'@');
    if (code == lineFeed)
        return keys::enter;
    if (code < firstControlLetter || code > lastControlCode)
        return {};
    return KeyString(1, static_cast<char>(code));
}

} // namespace

KeyString decodeBrowserKey(const BrowserKey& key)
{
    if (key.name == "Tab" && key.shift)
        return backTab;
    for (const NamedKey& named : namedKeys)
        if (named.name == key.name)
            return named.key;
    const auto character = singleCharacter(key.name);
    if (!character)
        return {};
    if (key.control)
        return controlKey(*character);
    const auto code = cp437::fromUnicode(*character);
    if (!code)
        return {};
    return KeyString(1, static_cast<char>(*code));
}

} // namespace velkaro
