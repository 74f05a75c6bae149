#pragma once

#include <cstddef>
#include <string_view>

namespace velkaro {

// The number syntax shared by the number prompts and the state file:
//   [sign] digits-with-at-most-one-point [E|D [sign] digits] [! | #]
//   [sign] &H hex-digits | &O octal-digits | & octal-digits      [! | #]
// Letters may be in either case. A mantissa needs a digit or a point, so "."
// is 0 while a lone sign is no number. An exponent letter without digits (or
// with only a sign) counts as exponent 0: "1e" and "1e+" are 1. "&H" or "&O"
// without digits is 0; "&" followed by anything else is no number.
// Zero results carry no sign.
struct ScannedNumber {
    std::size_t length = 0; // characters of the text that form the number (0 when none)
    bool tooLarge = false;  // beyond single-precision range; value is then -FLT_MAX or FLT_MAX
    float value = 0.0f;     // correctly rounded to single precision; 0 when none
};

// Longest leading part of text that forms a number. Blanks are not skipped:
// a blank ends the number.
ScannedNumber scanLeadingNumber(std::string_view text);

enum class EntryVerdict { Number, RedoFromStart, Overflow };

struct EntryReading {
    EntryVerdict verdict = EntryVerdict::Number;
    float value = 0.0f;
};

// A whole line typed at a number prompt. Blanks (spaces and tabs) are ignored
// anywhere in it, so "1 2 3" is 123 and "- 5" is -5. An empty line, or one
// holding only a sign, is the number 0. Anything left over after the number
// asks for the entry again (RedoFromStart), even when the number itself is
// too large; a line that is exactly a too-large number is Overflow, with the
// largest single-precision value of its sign. Safe on any bytes and length.
EntryReading readEntryLine(std::string_view line);

} // namespace velkaro
