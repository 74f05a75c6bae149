// What the keyboard sends, through ncurses, as the program's keys: a
// control sequence no terminfo entry names is one key the program does not
// know and is dropped whole; an Esc alone is still the Esc key.

#include "platform/key_queue.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// One wget_wch result: a character, or a function key's code.
struct Received {
    // OK for a character, KEY_CODE_YES for a function key, ERR when there is no more input for
    // now.
    int status;
    wint_t value;
};

Received text(wint_t character) { return {OK, character}; }

// A marker for the tables: drain() turns its ERR into a call of endOfInput() and does not look at
// the value.
constexpr Received endOfInput{ERR, 0};

std::vector<Received> characters(std::string_view bytes)
{
    std::vector<Received> received;
    // Read as unsigned, since a plain char above 127 could be negative and turn into a huge
    // wint_t.
    for (unsigned char byte : bytes)
        received.push_back(text(byte));
    return received;
}

struct QueueCase {
    const char* name;
    std::vector<Received> received; // endOfInput where ncurses has no more
    std::vector<KeyString> keys;
};

std::ostream& operator<<(std::ostream& out, const QueueCase& c) { return out << c.name; }

// The first list is taken by value, so the second is appended to a copy and the caller's list
// stays as it was.
std::vector<Received> then(std::vector<Received> first, const std::vector<Received>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Feeds everything in before the first key is taken, so the result shows the order of the keys but
// not when each became available.
std::vector<KeyString> drain(const std::vector<Received>& received)
{
    KeyQueue queue;
    for (const Received& r : received) {
        if (r.status == ERR)
            queue.endOfInput();
        else
            queue.receive(r.status, r.value);
    }
    // The closing end settles what is still open: a lone Esc becomes the Esc key, and a sequence
    // without its final character is dropped.
    queue.endOfInput();
    std::vector<KeyString> keys;
    while (!queue.empty())
        keys.push_back(queue.take());
    return keys;
}

class KeyQueueing : public ::testing::TestWithParam<QueueCase> {};

TEST_P(KeyQueueing, GivesTheKeysInOrder) { EXPECT_EQ(drain(GetParam().received), GetParam().keys); }

const KeyString escape = keys::escape;
// 0x41 is 65, the extended code of F7, written out here so that the expected value does not lean
// on the named constant.
const KeyString f7 = extendedKey(0x41);

// A hex escape takes in every hex digit that follows, so "\x1b" and "5" are separate literals;
// joined they would be one oversized escape. The end of input makes the difference between
// EscThenMoreLater, where the Esc is already a key and the rest is plain text, and the unlisted
// Home sequence, which vanishes. A control character or a second Esc inside a sequence drops what
// came before it but is itself kept.
INSTANTIATE_TEST_SUITE_P(Keyboard, KeyQueueing,
    ::testing::Values(QueueCase{"PlainCharacters", characters("1l"), {"1", "l"}},
        QueueCase{"EscAlone", characters("\x1b"), {escape}},
        QueueCase{"EscThenADigit",
            characters("\x1b"
                       "5"),
            {escape, "5"}},
        QueueCase{"EscEscapedTwice", characters("\x1b\x1b"), {escape, escape}},
        QueueCase{"EscThenMoreLater", then(then(characters("\x1b"), {endOfInput}), characters("[1~")),
            {escape, "[", "1", "~"}},
        QueueCase{"HomeAsAnUnlistedControlSequence", characters("\x1b[1~"), {}},
        QueueCase{"UnlistedSequenceBetweenDigits", characters("7\x1b[1~0"), {"7", "0"}},
        QueueCase{"SequenceWithParametersAndIntermediates",
            characters("\x1b[1;5 q"
                       "2"),
            {"2"}},
        QueueCase{"UnlistedSingleShiftSequence",
            characters("\x1bOv"
                       "m"),
            {"m"}},
        QueueCase{"SingleShiftWithAModifier", characters("\x1bO5P"), {}},
        QueueCase{"SequenceCutShortByAControlCharacter", characters("\x1b[1\x03"), {"\x03"}},
        QueueCase{"SequenceCutShortByAnEsc", characters("\x1b[1\x1b"), {escape}},
        QueueCase{"SequenceLeftUnfinished", characters("\x1b[1"), {}},
        QueueCase{"FunctionKeyAfterAnEsc", {text(0x1b), {KEY_CODE_YES, KEY_F(7)}}, {escape, f7}},
        QueueCase{"UnknownFunctionKey", {{KEY_CODE_YES, KEY_F(30)}, text('m')}, {"m"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyQueue, CountsOnlyTheKeysQueued)
{
    KeyQueue queue;
    for (unsigned char byte : std::string_view("\x1b[1~"))
        queue.receive(OK, byte);
    queue.endOfInput();
    EXPECT_EQ(queue.keysQueued(), 0u) << "an unknown sequence is no fresh key";
    // Outside a sequence a character is queued at once, with no endOfInput() needed before it
    // counts.
    queue.receive(OK, 'x');
    EXPECT_EQ(queue.keysQueued(), 1u);
}

TEST(KeyQueue, ClearingForgetsASequenceBegun)
{
    KeyQueue queue;
    queue.receive(OK, 0x1b);
    queue.receive(OK, '[');
    // If the begun sequence survived this, the '1' would be read as its parameter and dropped at
    // the end of input, leaving the queue empty.
    queue.clear();
    queue.receive(OK, '1');
    queue.endOfInput();
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(queue.take(), "1");
}

} // namespace
} // namespace velkaro
