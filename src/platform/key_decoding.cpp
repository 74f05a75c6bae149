#include "platform/key_decoding.hpp"

#include "platform/code_page_437.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace velkaro {

namespace {

// The keys that yield no character: ncurses' key code and the PC scan code
// that stands for it.
struct ExtendedKey {
    wint_t keyCode;
    unsigned char scanCode;
};

constexpr ExtendedKey extendedKeys[] = {
    {KEY_F(1), code::f1},
    {KEY_F(2), code::f2},
    {KEY_F(3), code::f3},
    {KEY_F(4), code::f4},
    {KEY_F(5), code::f5},
    {KEY_F(6), code::f6},
    {KEY_F(7), code::f7},
    {KEY_F(8), code::f8},
    {KEY_F(9), code::f9},
    {KEY_F(10), code::f10},
    {KEY_F(11), code::f11},
    {KEY_F(12), code::f12},
    {KEY_UP, code::upArrow},
    {KEY_PPAGE, code::pageUp},
    {KEY_LEFT, code::leftArrow},
    {KEY_RIGHT, code::rightArrow},
    {KEY_HOME, code::home},
    {KEY_END, code::end},
    {KEY_DOWN, code::downArrow},
    {KEY_NPAGE, code::pageDown},
    {KEY_IC, code::insert},
    {KEY_DC, code::deleteKey},
    {KEY_BTAB, code::backTab},
};

enum class Source { KeyCode, Character };

// What needs translating before the code page is asked: the two kinds of
// line end and of backspace that terminals send.
struct Translation {
    Source source;
    wint_t value;
    unsigned char character;
};

constexpr Translation translations[] = {
    {Source::KeyCode, KEY_BACKSPACE, code::backspace},
    {Source::KeyCode, KEY_ENTER, code::enter},
    {Source::Character, 127, code::backspace},
    {Source::Character, '\n', code::enter},
    {Source::Character, '\r', code::enter},
};

} // namespace

KeyString decodeKey(int status, wint_t value)
{
    const Source source = status == KEY_CODE_YES ? Source::KeyCode : Source::Character;
    if (status != KEY_CODE_YES && status != OK)
        return {};
    if (source == Source::KeyCode)
        for (const ExtendedKey& key : extendedKeys)
            if (key.keyCode == value)
                return extendedKey(key.scanCode);
    for (const Translation& translation : translations)
        if (translation.source == source && translation.value == value)
            return KeyString(1, static_cast<char>(translation.character));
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
