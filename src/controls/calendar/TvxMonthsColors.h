#pragma once

#include "controls/calendar/CalendarTypes.h"

namespace plevo {

class TvxCustomCalendar;

// The background, title and ring colours of a calendar. A new value repaints the
// owning calendar at once.
class TvxMonthsColors {
public:
    explicit TvxMonthsColors(TvxCustomCalendar* owner = nullptr);
    virtual ~TvxMonthsColors() = default;
    TvxMonthsColors(const TvxMonthsColors& other);
    TvxMonthsColors& operator=(const TvxMonthsColors& other);

    TvxCustomCalendar* Owner() const { return owner_; }
    TColor BkColor() const { return bkColor_; }
    TColor TitleColor() const { return titleColor_; }
    TColor CircleColor() const { return circleColor_; }
    void SetBkColor(TColor color) { Store(bkColor_, color); }
    void SetTitleColor(TColor color) { Store(titleColor_, color); }
    void SetCircleColor(TColor color) { Store(circleColor_, color); }

protected:
    void Store(TColor& field, TColor color);
    void RepaintOwner();

private:
    TvxCustomCalendar* owner_;
    TColor bkColor_ = clInfoBk;
    TColor titleColor_ = clNavy;
    TColor circleColor_ = clRed;
};

} // namespace plevo
