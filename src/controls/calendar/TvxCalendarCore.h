#pragma once

#include "controls/calendar/CalendarTypes.h"
#include "controls/calendar/THolidays.h"
#include "controls/calendar/TvxCalendarColors.h"
#include "controls/calendar/TvxCustomCalendar.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace plevo {

class CalendarTextMeasure;

// The keys the calendar acts on; every other key is Other.
enum class CalendarKey { Other, Enter, Space, PageUp, PageDown, Left, Right, Up, Down };

// The month calendar without a toolkit: a six-week grid under a title band with the
// month buttons, a weekday header, optional week numbers and a today line. It paints
// onto a CalendarCanvas and takes its input as plain calls from the host window.
class TvxCalendarCore : public TvxCustomCalendar {
public:
    using DateChangeHandler = std::function<void(TvxCalendarCore& sender, double fromDate, double toDate)>;
    using NotifyHandler = std::function<void(TvxCalendarCore& sender)>;

    static constexpr int kNextButton = 0;
    static constexpr int kPrevButton = 1;
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kNextRepeatMs = 200;

    // The layout, in pixels. Rows are cells high: the title band, the weekday
    // header, six weeks (every month with the days around it) and the today line.
    static constexpr int kDefaultCellWidth = 28;
    static constexpr int kDefaultCellHeight = 22;
    static constexpr int kDaysPerWeek = 7;
    static constexpr int kWeekRows = 6;
    static constexpr int kTitleRows = 2;
    static constexpr int kMargin = 5;       // left and right of the grid, left of the title and today texts
    static constexpr int kBottomMargin = 6; // under the last row; the today line ends halfway down it
    static constexpr int kMonthButtonSize = 20;
    static constexpr int kMonthButtonStep = 25; // from the right edge to each button's left, one after the other
    static constexpr int kYearSpinnerWidth = 20;
    static constexpr int kYearSpinnerHeight = 24;
    static constexpr int kRingPenWidth = 3; // the today ring

    TvxCalendarCore(CalendarHost& host, std::shared_ptr<const CalendarLocale> locale,
                    std::shared_ptr<const CalendarClock> clock = nullptr);

    void NextMonth() override;
    void PrevMonth() override;
    bool IsDateAllowed(double date) const override;
    void Paint(CalendarCanvas& canvas) override;
    int ControlWidth() const override;
    int ControlHeight() const override;

    // The one path of user-made date changes; false when the new date is refused.
    virtual bool ChangeDate(bool moveCursor, bool resetBlock, double oldDate, double newDate);
    virtual bool IsBlockMode() const { return selectType_ == TSelectType::stBlockSelect; }
    virtual void DoDateSelect();
    virtual void DoBlockSelect();
    virtual void PrepareDayCell(CalendarCanvas& canvas, int year, int month, int day);
    virtual void PrepareSelectedCell(CalendarCanvas& canvas, int year, int month, int day, bool isTrailing);

    void PaintTitle(CalendarCanvas& canvas);
    void PaintWeekdayHeader(CalendarCanvas& canvas);
    void PaintDays(CalendarCanvas& canvas);
    void PaintTodayCircle(CalendarCanvas& canvas);
    void PaintWeekNumbers(CalendarCanvas& canvas);
    void PaintTodayLine(CalendarCanvas& canvas);
    void PaintBlock(CalendarCanvas& canvas, bool selected);
    void DrawDayCell(CalendarCanvas& canvas, const CalendarRect& rect, int year, int month, int day);
    void DrawSelectedCell(CalendarCanvas& canvas, const CalendarRect& rect, int year, int month, int day);
    void DrawShape(CalendarCanvas& canvas, const CalendarRect& rect);
    void DrawCellText(CalendarCanvas& canvas, const CalendarRect& rect, const std::string& text);
    bool IsHoliday(int day, int month) const;

    // Layout. Row 0..5 and column 0..6 of the day grid.
    int FirstCellOffset() const;
    double FirstCellDate() const;
    CalendarRect CellRect(int row, int column) const;
    CalendarRect DayCellRect(int day) const;
    CalendarRect DaysAreaRect() const;
    CalendarRect MonthNameRect(const CalendarTextMeasure& measure) const;
    CalendarRect YearTextRect(const CalendarTextMeasure& measure) const;
    CalendarRect TodayLineRect(const CalendarTextMeasure& measure) const;
    CalendarRect NextButtonRect() const;
    CalendarRect PrevButtonRect() const;
    CalendarRect YearSpinnerRect(const CalendarTextMeasure& measure) const;
    // The date of the cell under a point of the day area.
    std::optional<double> DateAt(int x, int y) const;
    std::string TitleText() const;
    std::string TodayText() const;
    void PlaceMonthButtons();
    void ResizeToLayout();

    // Input from the host, after the host has raised its own key and mouse events.
    void KeyDown(CalendarKey key, bool shift, bool ctrl);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    void FocusLost();
    void MonthButtonDown(int direction);
    void MonthButtonUp();
    void MonthButtonClick(int direction);
    void RepeatTimerTick();
    void MonthMenuChoose(int month);
    // Throws InvalidDateError when the year step cannot keep the day (29 February).
    void YearStep(int delta);
    void GoToday();
    std::pair<double, double> GetBlockRange() const;
    void ClearBlock();

    TvxCalendarColors& Colors() { return colors_; }
    const TvxCalendarColors& Colors() const { return colors_; }
    void SetColors(const TvxCalendarColors& colors) { colors_.Assign(colors); }
    const THolidays& Holidays() const { return holidays_; }
    void SetHolidays(const THolidays& holidays);
    bool ShowTodayCircle() const { return showTodayCircle_; }
    void SetShowTodayCircle(bool show);
    bool ShowYear() const { return showYear_; }
    void SetShowYear(bool show);
    bool ShowTitle() const { return showTitle_; }
    void SetShowTitle(bool show);
    bool ShowWeekNumbers() const { return showWeekNumbers_; }
    void SetShowWeekNumbers(bool show);
    bool ShowToday() const { return showToday_; }
    void SetShowToday(bool show);
    int CellWidth() const { return cellWidth_; }
    // Cell sizes below 1 pixel are raised to 1: the layout divides by them.
    void SetCellWidth(int width);
    void SetCellHeight(int height) override;
    int CellColumns() const { return cellColumns_; }
    int CellRows() const { return cellRows_; }
    int FirstDayNumber() const { return firstDayNumber_; }
    TDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
    void SetFirstDayOfWeek(TDayOfWeek day);
    const std::string& TodayString() const { return todayString_; }
    void SetTodayString(std::string text) { todayString_ = std::move(text); }
    bool Dragging() const { return dragging_; }
    double BlockStart() const { return blockStart_; }
    double BlockEnd() const { return blockEnd_; }
    TSelectType SelectType() const { return selectType_; }
    void SetSelectType(TSelectType type);
    bool CanChangeMonthYear() const { return canChangeMonthYear_; }
    void SetCanChangeMonthYear(bool can) { canChangeMonthYear_ = can; }
    int RepeatDirection() const { return repeatDirection_; }

    DateChangeHandler OnDateChange;
    NotifyHandler OnDateSelect;
    NotifyHandler OnBlockSelect;

private:
    int Wk() const { return showWeekNumbers_ ? 1 : 0; }
    int T0() const { return showTitle_ ? kTitleRows * CellHeight() : 0; }
    int G0() const { return T0() + CellHeight(); }
    CalendarRect CellOfIndex(int index) const;
    std::chrono::sys_days FirstCellDay() const;
    CalendarRect CellOfDay(std::chrono::sys_days day) const;
    void MonthStep(int n);
    void ArrowKey(int delta, bool shift);
    void DrawBlock(bool selected);
    void MoveBlockEndToCurrent();
    void UpdateLayoutCounts();

    TvxCalendarColors colors_{this};
    THolidays holidays_{this};
    bool showTodayCircle_ = true;
    bool showYear_ = true;
    bool showTitle_ = true;
    bool showWeekNumbers_ = false;
    bool showToday_ = true;
    int cellWidth_ = kDefaultCellWidth;
    int cellColumns_ = kDaysPerWeek;
    int cellRows_ = kTitleRows + 1 + kWeekRows + 1;
    int firstDayNumber_ = 2;
    TDayOfWeek firstDayOfWeek_ = TDayOfWeek::dwMonday;
    std::string todayString_ = "Today: ";
    bool dragging_ = false;
    double blockStart_ = 0;
    double blockEnd_ = 0;
    TSelectType selectType_ = TSelectType::stDateSelect;
    bool canChangeMonthYear_ = true;
    int repeatDirection_ = kNextButton;
};

} // namespace plevo
