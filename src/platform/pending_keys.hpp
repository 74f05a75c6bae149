#pragma once
// The key strings decoded and not yet taken by the program, and a count of
// every one that came. Plain code, so that the terminal and the web page
// keep their keys the same way.

#include "console/key.hpp"

#include <cstdint>
#include <deque>
#include <utility>

namespace velkaro {

class PendingKeys {
public:
    // The empty string, a key the program has none for, is skipped.
    void add(KeyString key)
    {
        if (key.empty())
            return;
        keys_.push_back(std::move(key));
        ++keysQueued_;
    }

    bool empty() const { return keys_.empty(); }
    KeyString take()
    {
        KeyString key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    void clear() { keys_.clear(); }
    // How many keys were ever queued: a count that grows when a key comes.
    std::uint64_t keysQueued() const { return keysQueued_; }

private:
    std::deque<KeyString> keys_;
    std::uint64_t keysQueued_ = 0;
};

} // namespace velkaro
