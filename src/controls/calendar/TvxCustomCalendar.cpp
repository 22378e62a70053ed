/*
 * Holds a calendar's current date, limits and look, and passes redraw requests to the host window.
 * The setters here store a value and call Invalidate, skipping both when nothing changes, except
 * for the fonts, which are not compared. SetDate does not ask IsDateAllowed, so code that must
 * respect the limits checks first. Today reads the clock afresh on each call.
 */
#include "controls/calendar/TvxCustomCalendar.h"

#include "controls/calendar/CalendarCanvas.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "controls/calendar/CalendarHost.h"
#include "controls/calendar/CalendarLocale.h"
#include "controls/calendar/LocalCalendarClock.h"

#include <cmath>

namespace plevo {

TvxCustomCalendar::TvxCustomCalendar(CalendarHost& host, std::shared_ptr<const CalendarLocale> locale,
                                     std::shared_ptr<const CalendarClock> clock)
    : host_(host)
    , locale_(std::move(locale))
    , clock_(clock ? std::move(clock) : std::make_shared<LocalCalendarClock>())
{
    // Uses SetCurrent rather than SetDate, so the host gets no Invalidate call while the derived
    // calendar is still unbuilt.
    SetCurrent(TodayDate());
}

double TvxCustomCalendar::Today() const
{
    return std::trunc(clock_->Today());
}

CivilDate TvxCustomCalendar::TodayDate() const
{
    return CivilOf(DaysOfSerial(Today()));
}

void TvxCustomCalendar::DrawBorder(CalendarCanvas& canvas)
{
    // A clear brush leaves the inside of the frame unfilled, so what is already painted there
    // stays visible.
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.SetPen(clBlack, 1);
    // The frame covers the outermost pixels of the control.
    canvas.Rectangle({0, 0, ControlWidth(), ControlHeight()});
}

bool TvxCustomCalendar::IsDateAllowed(double date) const
{
    // The calendar holds the years 1..9999 only; a step beyond them is refused like a limit.
    if (!IsSerialInRange(date))
        return false;
    // A limit of 0 means none, and both ends are inclusive. The time of day counts: with maxDate_
    // 45000, 45000 passes but 45000.5 is refused.
    return (minDate_ == 0 || date >= minDate_) && (maxDate_ == 0 || date <= maxDate_);
}

void TvxCustomCalendar::Paint(CalendarCanvas& canvas)
{
    if (borderStyle_ == TBorderStyle::bsSingle)
        DrawBorder(canvas);
}

double TvxCustomCalendar::Date() const
{
    return SerialOf(current_);
}

void TvxCustomCalendar::SetDate(double date)
{
    if (!IsSerialInRange(date))
        return;
    const CivilDate d = SerialToDate(date);
    // Compared as calendar days, so another time on the same day causes no redraw.
    if (d == current_)
        return;
    SetCurrent(d);
    Invalidate();
}

void TvxCustomCalendar::SetTextFont(const CalendarFont& font)
{
    textFont_ = font;
    Invalidate();
}

void TvxCustomCalendar::SetTitleFont(const CalendarFont& font)
{
    titleFont_ = font;
    Invalidate();
}

void TvxCustomCalendar::SetSelectedShape(TSelectedShape shape)
{
    if (shape == selectedShape_)
        return;
    selectedShape_ = shape;
    Invalidate();
}

void TvxCustomCalendar::SetTransparentCursor(bool transparent)
{
    if (transparent == transparentCursor_)
        return;
    transparentCursor_ = transparent;
    Invalidate();
}

void TvxCustomCalendar::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    Invalidate();
}

void TvxCustomCalendar::RepaintNow()
{
    host_.RepaintNow();
}

void TvxCustomCalendar::Invalidate()
{
    host_.Invalidate();
}

} // namespace plevo
