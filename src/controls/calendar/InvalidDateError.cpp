/*
 * Builds the message from the parts without padding, as in "invalid date 2003-2-29", and keeps the
 * parts for the getters.
 */
#include "controls/calendar/InvalidDateError.h"

#include <string>

namespace plevo {

InvalidDateError::InvalidDateError(int year, int month, int day)
    : std::invalid_argument("invalid date " + std::to_string(year) + "-" + std::to_string(month) + "-"
                            + std::to_string(day))
    , year_(year)
    , month_(month)
    , day_(day)
{
}

} // namespace plevo
