#pragma once

#include "controls/calendar/TvxMonthsColors.h"

namespace plevo {

// The full colour set of a calendar: Sundays and holidays, the stored selection
// colour, and the days of the neighbouring months.
class TvxCalendarColors : public TvxMonthsColors {
public:
    explicit TvxCalendarColors(TvxCustomCalendar* owner = nullptr);
    TvxCalendarColors(const TvxCalendarColors& other) = default;
    TvxCalendarColors& operator=(const TvxCalendarColors& other) = default;

    TColor MarkColor() const { return markColor_; }
    TColor SelectedColor() const { return selectedColor_; }
    TColor TrailingDasyColor() const { return trailingDasyColor_; }
    void SetMarkColor(TColor color) { Store(markColor_, color); }
    void SetSelectedColor(TColor color) { Store(selectedColor_, color); }
    void SetTrailingDasyColor(TColor color) { Store(trailingDasyColor_, color); }

    // Copies the six colours and repaints the owner once.
    void Assign(const TvxCalendarColors& other);

private:
    TColor markColor_ = clRed;
    TColor selectedColor_ = clGreen;
    TColor trailingDasyColor_ = clSilver;
};

} // namespace plevo
