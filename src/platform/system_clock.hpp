#pragma once

#include "console/clock.hpp"

namespace velkaro {

// The local time of the machine.
class SystemClock : public Clock {
public:
    ClockReading now() override;
};

} // namespace velkaro
