#pragma once

namespace plevo {

// "Today" for the calendar, read anew whenever it is needed.
class CalendarClock {
public:
    virtual ~CalendarClock() = default;
    // Today's local date as a whole-day serial.
    virtual double Today() const = 0;
};

} // namespace plevo
