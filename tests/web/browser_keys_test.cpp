// The page's keys give the key strings the terminal's keys give.

#include "web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velkaro {
namespace {

// One key press and the key string it must give. An empty key means that the press gives nothing.
struct BrowserKeyCase {
    const char* name;
    const char* domKey;
    bool control;
    bool shift;
    KeyString key;
};

// GoogleTest prints a failing case through this, so it has to stay in the namespace of the type to
// be found.
std::ostream& operator<<(std::ostream& os, const BrowserKeyCase& c) { return os << c.name; }

// For keys written here by their code; the cast keeps codes above 127, such as 133 for F11, within
// one unsigned byte.
KeyString scan(int code) { return extendedKey(static_cast<unsigned char>(code)); }

// A key string of a single byte. Codes above 127, such as 230, may be negative as a char but keep
// the same bits.
KeyString one(int code) { return KeyString(1, static_cast<char>(code)); }

class BrowserKeyDecoding : public ::testing::TestWithParam<BrowserKeyCase> {};

TEST_P(BrowserKeyDecoding, GivesTheTerminalsKeyString)
{
    const BrowserKeyCase& c = GetParam();
    EXPECT_EQ(decodeBrowserKey(BrowserKey{c.domKey, c.control, c.shift}), c.key);
}

// With Control a letter gives its place in the alphabet, 1 for A and 26 for Z, in either case, so
// H, I, J and M coincide with Backspace, Tab, Enter and Enter. Control with a digit, space or
// backslash gives nothing. Shift turns Tab into a key of its own. Characters outside ASCII come as
// UTF-8 and give one byte or, like the euro sign, nothing; the micro sign and the Greek mu are
// different characters that must give the same byte.
const BrowserKeyCase cases[] = {
    {"F1", "F1", false, false, keys::f1},
    {"F5", "F5", false, false, keys::f5},
    {"F6", "F6", false, false, keys::f6},
    {"F7", "F7", false, false, keys::f7},
    {"F10", "F10", false, false, scan(68)},
    {"F11", "F11", false, false, scan(133)},
    {"F12", "F12", false, false, scan(134)},
    {"F13", "F13", false, false, ""},
    {"Left", "ArrowLeft", false, false, keys::left},
    {"Right", "ArrowRight", false, false, keys::right},
    {"Up", "ArrowUp", false, false, keys::up},
    {"Down", "ArrowDown", false, false, keys::down},
    {"PageDown", "PageDown", false, false, keys::pageDown},
    {"PageUp", "PageUp", false, false, scan(73)},
    {"Home", "Home", false, false, scan(71)},
    {"End", "End", false, false, scan(79)},
    {"Insert", "Insert", false, false, scan(82)},
    {"Delete", "Delete", false, false, scan(83)},
    {"BackTab", "Tab", false, true, scan(15)},
    {"Tab", "Tab", false, false, keys::tab},
    {"Backspace", "Backspace", false, false, keys::backspace},
    {"Enter", "Enter", false, false, keys::enter},
    {"Escape", "Escape", false, false, keys::escape},
    {"CtrlA", "a", true, false, one(1)},
    {"CtrlC", "c", true, false, keys::breakKey},
    {"CtrlU", "u", true, false, keys::screenSaver},
    {"CtrlCapitalU", "U", true, false, keys::screenSaver},
    {"CtrlH", "h", true, false, keys::backspace},
    {"CtrlI", "i", true, false, keys::tab},
    {"CtrlJ", "j", true, false, keys::enter},
    {"CtrlM", "m", true, false, keys::enter},
    {"CtrlZ", "z", true, false, one(26)},
    {"CtrlOpenBracket", "[", true, false, keys::escape},
    {"CtrlBackslash", "\\", true, false, ""},
    {"CtrlSpace", " ", true, false, ""},
    {"CtrlDigit", "7", true, false, ""},
    {"Space", " ", false, false, " "},
    {"Digit", "7", false, false, "7"},
    {"Letter", "l", false, false, "l"},
    {"CapitalA", "A", false, true, "A"},
    {"Semicolon", ";", false, false, ";"},
    {"Section", "§", false, false, one(21)},
    {"AUmlaut", "ä", false, false, one(132)},
    {"Micro", "µ", false, false, one(230)},
    {"GreekMu", "μ", false, false, one(230)},
    {"OhmSign", "Ω", false, false, one(234)},
    {"Euro", "€", false, false, ""},
    {"Emoji", "\U0001F600", false, false, ""},
    {"Shift", "Shift", false, true, ""},
    {"Unidentified", "Unidentified", false, false, ""},
    {"Empty", "", false, false, ""},
};

// GoogleTest takes only letters, digits and underscores in these names, and no duplicates, which
// is why the table spells out keys such as CtrlOpenBracket.
INSTANTIATE_TEST_SUITE_P(Table, BrowserKeyDecoding, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<BrowserKeyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkaro
