/*
 * Stores three calendar colours and has the owner, if set, repaint when a setter changes one.
 */
#include "controls/calendar/TvxMonthsColors.h"

#include "controls/calendar/TvxCustomCalendar.h"

namespace plevo {

TvxMonthsColors::TvxMonthsColors(TvxCustomCalendar* owner)
    : owner_(owner)
{
}

// A copy is a free-standing set of values; the owner is not copied.
TvxMonthsColors::TvxMonthsColors(const TvxMonthsColors& other)
    : owner_(nullptr)
    , bkColor_(other.bkColor_)
    , titleColor_(other.titleColor_)
    , circleColor_(other.circleColor_)
{
}

// Keeps this object's owner_ and bypasses Store, so assigning colours repaints nothing by itself.
TvxMonthsColors& TvxMonthsColors::operator=(const TvxMonthsColors& other)
{
    bkColor_ = other.bkColor_;
    titleColor_ = other.titleColor_;
    circleColor_ = other.circleColor_;
    return *this;
}

void TvxMonthsColors::Store(TColor& field, TColor color)
{
    if (field == color)
        return;
    field = color;
    RepaintOwner();
}

void TvxMonthsColors::RepaintOwner()
{
    // Null in a copy, whose setters then only store the value.
    if (owner_)
        owner_->RepaintNow();
}

} // namespace plevo
