/*
 * Checks how one result of ncurses' wide-character read, a status and a value, becomes the key
 * string the program works with. The status decides how the value is read: as a character under
 * OK, as a function key's code under KEY_CODE_YES, and not at all under ERR. An empty string is
 * the answer for input that is no key of the program. The rows of one table feed a single
 * parameterised test, so a new key needs only a new row.
 */
#include "platform/key_decoding.hpp"

// Has to stand before the include, since curses.h looks at it to decide whether to declare its
// wide-character part.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velkaro {
namespace {

struct KeyCase {
    const char* name;
    int status;
    wint_t value;
    KeyString key;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

// Builds the expected two-part key from its extended code. F1 to F10 run from 59 to 68, but F11
// and F12 do not follow on: they are 133 and 134.
KeyString scan(int code) { return extendedKey(static_cast<unsigned char>(code)); }

// The count comes first in this constructor, so one(21) is a single byte of value 21, not the text
// "21".
KeyString one(int code) { return KeyString(1, static_cast<char>(code)); }

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesTheKeyString)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(decodeKey(c.status, c.value), c.key);
}

// Backspace and Enter each have three rows because terminals report them in different ways.
// Characters outside ASCII are expected as their code page 437 byte, 132 for ä, and those without
// one, such as the euro sign, as an empty string. The ERR row carries a valid 'a' to show that the
// status outweighs the value.
const KeyCase cases[] = {
    {"F1", KEY_CODE_YES, KEY_F(1), scan(59)},
    {"F2", KEY_CODE_YES, KEY_F(2), scan(60)},
    {"F3", KEY_CODE_YES, KEY_F(3), scan(61)},
    {"F4", KEY_CODE_YES, KEY_F(4), scan(62)},
    {"F5", KEY_CODE_YES, KEY_F(5), keys::f5},
    {"F6", KEY_CODE_YES, KEY_F(6), keys::f6},
    {"F7", KEY_CODE_YES, KEY_F(7), keys::f7},
    {"F8", KEY_CODE_YES, KEY_F(8), scan(66)},
    {"F9", KEY_CODE_YES, KEY_F(9), scan(67)},
    {"F10", KEY_CODE_YES, KEY_F(10), scan(68)},
    {"F11", KEY_CODE_YES, KEY_F(11), scan(133)},
    {"F12", KEY_CODE_YES, KEY_F(12), scan(134)},
    {"ShiftF1", KEY_CODE_YES, KEY_F(13), ""},
    {"Left", KEY_CODE_YES, KEY_LEFT, keys::left},
    {"Right", KEY_CODE_YES, KEY_RIGHT, keys::right},
    {"Up", KEY_CODE_YES, KEY_UP, keys::up},
    {"Down", KEY_CODE_YES, KEY_DOWN, keys::down},
    {"PageDown", KEY_CODE_YES, KEY_NPAGE, keys::pageDown},
    {"PageUp", KEY_CODE_YES, KEY_PPAGE, scan(73)},
    {"Home", KEY_CODE_YES, KEY_HOME, scan(71)},
    {"End", KEY_CODE_YES, KEY_END, scan(79)},
    {"Insert", KEY_CODE_YES, KEY_IC, scan(82)},
    {"Delete", KEY_CODE_YES, KEY_DC, scan(83)},
    {"BackTab", KEY_CODE_YES, KEY_BTAB, scan(15)},
    {"BackspaceKeyCode", KEY_CODE_YES, KEY_BACKSPACE, keys::backspace},
    {"BackspaceDel", OK, 127, keys::backspace},
    {"BackspaceCtrlH", OK, 8, keys::backspace},
    {"EnterKeyCode", KEY_CODE_YES, KEY_ENTER, keys::enter},
    {"EnterLineFeed", OK, '\n', keys::enter},
    {"EnterReturn", OK, '\r', keys::enter},
    {"Tab", OK, '\t', keys::tab},
    {"Escape", OK, 27, keys::escape},
    {"CtrlA", OK, 1, one(1)},
    {"CtrlC", OK, 3, keys::breakKey},
    {"CtrlU", OK, 21, keys::screenSaver},
    {"CtrlZ", OK, 26, one(26)},
    {"CtrlSpace", OK, 0, ""},
    {"CtrlBackslash", OK, 28, ""},
    {"Space", OK, ' ', " "},
    {"Digit", OK, '7', "7"},
    {"Letter", OK, 'l', "l"},
    {"CapitalA", OK, 'A', "A"},
    {"Tilde", OK, '~', "~"},
    {"Section", OK, L'§', one(21)},
    {"AUmlaut", OK, L'ä', one(132)},
    {"Micro", OK, L'µ', one(230)},
    {"Omega", OK, L'Ω', one(234)},
    {"LightShade", OK, L'░', one(176)},
    {"Euro", OK, L'€', ""},
    {"Emoji", OK, 0x1F600, ""},
    {"C1Control", OK, 0x85, ""},
    {"Resize", KEY_CODE_YES, KEY_RESIZE, ""},
    {"Mouse", KEY_CODE_YES, KEY_MOUSE, ""},
    {"UnknownKeyCode", KEY_CODE_YES, 0777, ""},
    {"Error", ERR, 'a', ""},
};

// The first field becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkaro
