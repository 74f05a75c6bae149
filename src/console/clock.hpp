/*
 * Code that needs the time asks an abstract clock, so another source can replace it.
 */
#pragma once

namespace velkaro {

struct ClockReading {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading now() = 0;
};

} // namespace velkaro
