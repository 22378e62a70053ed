#pragma once

#include "controls/calendar/CalendarTypes.h"
#include "data/dates/CivilDate.h"

#include <cstdint>
#include <memory>

namespace plevo {

class CalendarCanvas;
class CalendarClock;
class CalendarHost;
class CalendarLocale;

// The toolkit-free base of the month calendar: the current date, the fonts, the
// shape of the selection mark, the date limits and the border.
class TvxCustomCalendar {
public:
    // The locale must be given; a missing clock means the machine's local date.
    TvxCustomCalendar(CalendarHost& host, std::shared_ptr<const CalendarLocale> locale,
                      std::shared_ptr<const CalendarClock> clock);
    virtual ~TvxCustomCalendar() = default;
    TvxCustomCalendar(const TvxCustomCalendar&) = delete;
    TvxCustomCalendar& operator=(const TvxCustomCalendar&) = delete;

    virtual void NextMonth() = 0;
    virtual void PrevMonth() = 0;
    virtual void DrawBorder(CalendarCanvas& canvas);
    virtual bool IsDateAllowed(double date) const;
    virtual void Paint(CalendarCanvas& canvas);
    // The size the control gives itself from its layout.
    virtual int ControlWidth() const = 0;
    virtual int ControlHeight() const = 0;

    // The current date as a whole-day serial.
    double Date() const;
    // Takes the date part; no limit is applied, no event raised. A value outside
    // the years 1..9999 is ignored.
    virtual void SetDate(double date);
    CivilDate Current() const { return current_; }
    int CurYear() const { return current_.Year; }
    int CurMonth() const { return current_.Month; }
    int CurDay() const { return current_.Day; }

    int CellHeight() const { return cellHeight_; }
    virtual void SetCellHeight(int height) = 0;
    const CalendarFont& TextFont() const { return textFont_; }
    const CalendarFont& TitleFont() const { return titleFont_; }
    void SetTextFont(const CalendarFont& font);
    void SetTitleFont(const CalendarFont& font);
    TSelectedShape SelectedShape() const { return selectedShape_; }
    void SetSelectedShape(TSelectedShape shape);
    bool TransparentCursor() const { return transparentCursor_; }
    void SetTransparentCursor(bool transparent);
    double MinDate() const { return minDate_; }
    double MaxDate() const { return maxDate_; }
    void SetMinDate(double date) { minDate_ = date; }
    void SetMaxDate(double date) { maxDate_ = date; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);

    void RepaintNow();
    void Invalidate();

    CalendarHost& Host() const { return host_; }
    const CalendarLocale& Locale() const { return *locale_; }
    // Today from the clock: the calendar's own "today", and the program's.
    double Today() const;
    CivilDate TodayDate() const;

protected:
    void SetCurrent(CivilDate date) { current_ = date; }
    void SetCellHeightValue(int height) { cellHeight_ = height; }

private:
    CalendarHost& host_;
    std::shared_ptr<const CalendarLocale> locale_;
    std::shared_ptr<const CalendarClock> clock_;
    CivilDate current_;
    int cellHeight_ = 22;
    CalendarFont textFont_;
    CalendarFont titleFont_{"MS Sans Serif", 11, clWhite, true};
    TSelectedShape selectedShape_ = TSelectedShape::ssEllipse;
    bool transparentCursor_ = false;
    double minDate_ = 0;
    double maxDate_ = 0;
    TBorderStyle borderStyle_ = TBorderStyle::bsNone;
};

} // namespace plevo
