#pragma once
// The keys read from the keyboard and not yet taken by the program. What
// ncurses gives (a function key's code, or a character) goes in, the
// program's key strings come out.
//
// A terminal may send a control sequence its terminfo entry does not list
// (Home as ESC [ 1 ~ under one terminal type, F7 under another). ncurses
// then hands over the Esc and the rest of the sequence as characters; taken
// as keys, they would act (the Esc wiping an entry, the 1 opening one). So a
// complete control sequence, recognised by its syntax (ESC [ parameters and
// intermediates, then a final character; or ESC O and a final character), is
// one key the program does not know, and is dropped like an unknown function
// key. An Esc with nothing after it is the Esc key, as before.

#include "console/key.hpp"
#include "platform/pending_keys.hpp"

#include <cstdint>
#include <cwchar>

namespace velkaro {

class KeyQueue {
public:
    // status and value are what wget_wch returned (see decodeKey).
    void receive(int status, wint_t value);
    // Nothing more is waiting: an Esc alone is the Esc key, and a sequence
    // left unfinished is dropped.
    void endOfInput();

    bool empty() const { return keys_.empty(); }
    KeyString take() { return keys_.take(); }
    // Drops every key waiting, and any sequence begun.
    void clear();
    // How many keys were ever queued: a count that grows when a key comes.
    std::uint64_t keysQueued() const { return keys_.keysQueued(); }

private:
    enum class Sequence { None, Escape, ControlSequence, SingleShift };

    void receiveCharacter(wint_t character);
    // What was begun is given up: an Esc alone becomes the Esc key.
    void endSequence();

    Sequence sequence_ = Sequence::None;
    PendingKeys keys_;
};

} // namespace velkaro
