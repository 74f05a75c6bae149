#include "platform/key_queue.hpp"

#include "platform/key_decoding.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace velkaro {

namespace {

constexpr wint_t escape = 0x1b;
constexpr wint_t controlSequenceIntroducer = '[';
constexpr wint_t singleShiftThree = 'O';

// The parts of a control sequence (ECMA-48): parameter characters 0x30 to
// 0x3F and intermediate characters 0x20 to 0x2F, ended by one final
// character 0x40 to 0x7E.
bool isParameterOrIntermediate(wint_t character) { return character >= 0x20 && character <= 0x3f; }

bool isFinal(wint_t character) { return character >= 0x40 && character <= 0x7e; }

} // namespace

void KeyQueue::receive(int status, wint_t value)
{
    if (status == KEY_CODE_YES) {
        endSequence();
        keys_.add(decodeKey(status, value));
        return;
    }
    if (status == OK)
        receiveCharacter(value);
}

void KeyQueue::receiveCharacter(wint_t character)
{
    switch (sequence_) {
    case Sequence::None:
        if (character == escape)
            sequence_ = Sequence::Escape;
        else
            keys_.add(decodeKey(OK, character));
        return;
    case Sequence::Escape:
        if (character == controlSequenceIntroducer) {
            sequence_ = Sequence::ControlSequence;
            return;
        }
        if (character == singleShiftThree) {
            sequence_ = Sequence::SingleShift;
            return;
        }
        break;
    case Sequence::ControlSequence:
    case Sequence::SingleShift:
        if (isParameterOrIntermediate(character))
            return;
        if (isFinal(character)) {
            // A whole sequence no terminfo entry named: no key of the program.
            sequence_ = Sequence::None;
            return;
        }
        break;
    }
    // The character cannot go on what was begun: that ends, and the
    // character counts on its own.
    endSequence();
    receiveCharacter(character);
}

void KeyQueue::endOfInput() { endSequence(); }

void KeyQueue::endSequence()
{
    if (sequence_ == Sequence::Escape)
        keys_.add(decodeKey(OK, escape));
    sequence_ = Sequence::None;
}

void KeyQueue::clear()
{
    keys_.clear();
    sequence_ = Sequence::None;
}

} // namespace velkaro
