/*
 * Turns the machine's local date into a whole-day serial on each call.
 */
#include "controls/calendar/LocalCalendarClock.h"

#include "controls/calendar/CalendarDates.h"
#include "data/dates/CivilDate.h"

namespace plevo {

double LocalCalendarClock::Today() const
{
    return SerialOf(LocalToday());
}

} // namespace plevo
