#pragma once

#include "controls/calendar/CalendarTypes.h"

#include <functional>

namespace plevo {

class CalendarCanvas;
class CalendarTextMeasure;

// What the calendar core needs from the window that shows it: painting, its size,
// its child controls (two month buttons, the year spinner, the month menu), the
// repeat timer, the focus and the mouse pointer. Points are in the control's coordinates.
class CalendarHost {
public:
    virtual ~CalendarHost() = default;

    // Marks the whole control for painting later.
    virtual void Invalidate() = 0;
    // Paints the whole control at once.
    virtual void RepaintNow() = 0;
    // Draws a few cells directly onto what is on screen, without a full paint.
    virtual void DrawNow(const std::function<void(CalendarCanvas&)>& draw) = 0;
    virtual const CalendarTextMeasure& Measure() const = 0;
    virtual void SetControlSize(int width, int height) = 0;

    virtual void SetMonthButtonsVisible(bool visible) = 0;
    virtual void PlaceMonthButtons(const CalendarRect& next, const CalendarRect& prev) = 0;
    virtual bool IsYearSpinnerVisible() const = 0;
    virtual void ShowYearSpinner(const CalendarRect& rect) = 0;
    virtual void HideYearSpinner() = 0;
    virtual void PopupMonthMenu(int x, int y) = 0;

    virtual void MoveCursorTo(int x, int y) = 0;
    virtual bool HasFocus() const = 0;
    virtual void TakeFocus() = 0;

    virtual void StartRepeatTimer(int periodMs) = 0;
    virtual void SetRepeatTimerPeriod(int periodMs) = 0;
    virtual void StopRepeatTimer() = 0;
    // Whether the pointer is over the month button of a direction (0 next, 1 previous).
    virtual bool IsPointerOnMonthButton(int direction) const = 0;
};

} // namespace plevo
