#include "platform/key_decoding.hpp"

#include "platform/code_page_437.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string_view>

namespace velkaro {

namespace {

using namespace std::string_view_literals;

enum class Source { KeyCode, Character };

struct Translation {
    Source source;
    wint_t value;
    std::string_view key;
};

// Extended keys are character 0 followed by the PC scan code. Characters that
// need translating before the code page is asked come here too: the two kinds
// of line end and of backspace that terminals send.
constexpr Translation translations[] = {
    {Source::KeyCode, KEY_F(1), "\0\x3b"sv},
    {Source::KeyCode, KEY_F(2), "\0\x3c"sv},
    {Source::KeyCode, KEY_F(3), "\0\x3d"sv},
    {Source::KeyCode, KEY_F(4), "\0\x3e"sv},
    {Source::KeyCode, KEY_F(5), "\0\x3f"sv},
    {Source::KeyCode, KEY_F(6), "\0\x40"sv},
    {Source::KeyCode, KEY_F(7), "\0\x41"sv},
    {Source::KeyCode, KEY_F(8), "\0\x42"sv},
    {Source::KeyCode, KEY_F(9), "\0\x43"sv},
    {Source::KeyCode, KEY_F(10), "\0\x44"sv},
    {Source::KeyCode, KEY_F(11), "\0\x85"sv},
    {Source::KeyCode, KEY_F(12), "\0\x86"sv},
    {Source::KeyCode, KEY_UP, "\0\x48"sv},
    {Source::KeyCode, KEY_PPAGE, "\0\x49"sv},
    {Source::KeyCode, KEY_LEFT, "\0\x4b"sv},
    {Source::KeyCode, KEY_RIGHT, "\0\x4d"sv},
    {Source::KeyCode, KEY_HOME, "\0\x47"sv},
    {Source::KeyCode, KEY_END, "\0\x4f"sv},
    {Source::KeyCode, KEY_DOWN, "\0\x50"sv},
    {Source::KeyCode, KEY_NPAGE, "\0\x51"sv},
    {Source::KeyCode, KEY_IC, "\0\x52"sv},
    {Source::KeyCode, KEY_DC, "\0\x53"sv},
    {Source::KeyCode, KEY_BTAB, "\0\x0f"sv},
    {Source::KeyCode, KEY_BACKSPACE, "\b"sv},
    {Source::KeyCode, KEY_ENTER, "\r"sv},
    {Source::Character, 127, "\b"sv},
    {Source::Character, '\n', "\r"sv},
    {Source::Character, '\r', "\r"sv},
};

} // namespace

KeyString decodeKey(int status, wint_t value)
{
    const Source source = status == KEY_CODE_YES ? Source::KeyCode : Source::Character;
    if (status != KEY_CODE_YES && status != OK)
        return {};
    for (const Translation& translation : translations)
        if (translation.source == source && translation.value == value)
            return KeyString(translation.key);
    if (source == Source::KeyCode)
        return {};
    // Ctrl+A to Ctrl+Z (Tab and Ctrl+H among them) and Esc stand for
    // themselves; the other control characters have no key on a PC keyboard.
    if (value >= 1 && value <= 27)
        return KeyString(1, static_cast<char>(value));
    if (value < 32 || (value >= 0x80 && value < 0xA0))
        return {};
    const auto code = cp437::fromUnicode(static_cast<char32_t>(value));
    if (!code)
        return {};
    return KeyString(1, static_cast<char>(*code));
}

} // namespace velkaro
