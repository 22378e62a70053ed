/*
 * Copies a colour set as a whole and then repaints the owner, which self-assignment skips.
 */
#include "controls/calendar/TvxCalendarColors.h"

namespace plevo {

TvxCalendarColors::TvxCalendarColors(TvxCustomCalendar* owner)
    : TvxMonthsColors(owner)
{
}

void TvxCalendarColors::Assign(const TvxCalendarColors& other)
{
    if (&other == this)
        return;
    *this = other;
    RepaintOwner();
}

} // namespace plevo
