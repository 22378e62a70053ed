#pragma once

#include "controls/calendar/CalendarClock.h"

namespace plevo {

// The local date of the machine.
class LocalCalendarClock : public CalendarClock {
public:
    double Today() const override;
};

} // namespace plevo
