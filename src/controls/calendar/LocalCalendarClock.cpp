#include "controls/calendar/LocalCalendarClock.h"

#include "controls/calendar/CalendarDates.h"

#include <ctime>

namespace plevo {

double LocalCalendarClock::Today() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SerialFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace plevo
