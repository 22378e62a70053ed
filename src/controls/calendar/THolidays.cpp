/*
 * Keeps the holidays in the order they were added, duplicates included, and looks one up by
 * scanning the list.
 */
#include "controls/calendar/THolidays.h"

#include <algorithm>

namespace plevo {

THolidays::THolidays(TvxCustomCalendar* owner)
    : owner_(owner)
{
}

THoliday& THolidays::Add(int day, int month, std::string name)
{
    // The reference points into the vector, so a later Add may invalidate it.
    return items_.emplace_back(day, month, std::move(name));
}

void THolidays::Assign(const THolidays& other)
{
    if (&other != this)
        items_ = other.items_;
}

bool THolidays::Contains(int day, int month) const
{
    return std::any_of(items_.begin(), items_.end(),
                       [&](const THoliday& h) { return h.Day() == day && h.Month() == month; });
}

} // namespace plevo
