/*
 * Translates between single-byte character codes and Unicode. Going from code to character is a
 * plain index into a fixed table. Going back answers printable ASCII at once and otherwise runs a
 * binary search over a sorted array, which is derived from that table plus a few look-alikes the
 * first time a search is needed. An edit to the table therefore reaches the reverse lookup by
 * itself, except for characters 32 to 126 and the codes written out in the look-alike list.
 */
#include "platform/code_page_437.hpp"

#include <algorithm>
#include <utility>

namespace velkaro::cp437 {

namespace {

// The position is the code, so order matters: the first entry after the 0x80 mark is 128. One
// entry too few would still compile, moving the later codes down and leaving a zero at the end.
constexpr std::array<char32_t, 256> table = {
    // 0x00
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    // 0x30
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    // 0x40
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    // 0x50
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    // 0x60
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    // 0x70
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    // 0x90
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    // 0xA0
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    // 0xC0
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    // 0xD0
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    // 0xF0
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

struct Alias {
    char32_t character;
    std::uint8_t code;
};

// A character that the table already holds gains nothing here, because its table entry is found
// first.
constexpr Alias aliases[] = {
    {U'β', 225}, // sharp s doubles as beta
    {U'∑', 228},
    {U'μ', 230}, // Greek mu; the table holds the micro sign
    {U'Ω', 234}, // ohm sign; the table holds Greek capital omega
    {U'ϕ', 237},
    {U'∈', 238},
};

using Entry = std::pair<char32_t, std::uint8_t>;

// Sorted by character; built once. Code 0 is left out so that a typed space
// is 32, and the first code wins for any character that appears twice.
std::array<Entry, 255 + std::size(aliases)> buildReverse()
{
    // The loops below fill every slot: 255 codes and then the aliases. A slot left over would stay
    // a zero character and sort to the front.
    std::array<Entry, 255 + std::size(aliases)> reverse{};
    std::size_t next = 0;
    // An int, because an 8-bit counter could never reach 256 and end the loop.
    for (int code = 1; code < 256; ++code)
        reverse[next++] = {table[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code)};
    for (const Alias& alias : aliases)
        reverse[next++] = {alias.character, alias.code};
    // Stability is what keeps the lower code, and the table ahead of the aliases, among equal
    // characters; lower_bound then lands on the first of them.
    std::stable_sort(reverse.begin(), reverse.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return reverse;
}

} // namespace

const std::array<char32_t, 256>& unicodeTable() { return table; }

char32_t toUnicode(std::uint8_t code) { return table[code]; }

wchar_t toWide(std::uint8_t code)
{
    static_assert(sizeof(wchar_t) >= 4, "code page 437 reaches beyond the 16-bit range only through surrogates");
    return static_cast<wchar_t>(table[code]);
}

std::optional<std::uint8_t> fromUnicode(char32_t character)
{
    // 'A' is 65 in both sets. 127 stays out because the table shows a house there, so U+007F goes
    // on to the search and finds nothing.
    if (character >= 32 && character < 127)
        return static_cast<std::uint8_t>(character);
    static const auto reverse = buildReverse();
    const auto found = std::lower_bound(
        reverse.begin(), reverse.end(), character, [](const Entry& entry, char32_t c) { return entry.first < c; });
    // The search stops at the first entry not below the character, which may be a larger neighbour
    // or the end. 'é' matches and gives 130; '€' meets a neighbour and gives nothing.
    if (found == reverse.end() || found->first != character)
        return std::nullopt;
    return found->second;
}

} // namespace velkaro::cp437
