/*
 * Gives calendar tests a fixed locale, a settable date, a canvas that records drawing and a host
 * that records window requests, so results do not depend on the machine or the time of the run.
 * Each drawing call stores an operation together with the font, brush and pen in force, and tests
 * search that list by text, rectangle or kind. The host uses a new canvas for each partial draw.
 * Its timer moves only inside Advance, and ticks reach the tested code only once onTick is set.
 */
#pragma once

#include "controls/calendar/CalendarCanvas.h"
#include "controls/calendar/CalendarClock.h"
#include "controls/calendar/CalendarDates.h"
#include "controls/calendar/CalendarHost.h"
#include "controls/calendar/CalendarLocale.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace plevo::testing {

// A Russian locale with Monday first, independent of the machine.
class FixedCalendarLocale : public CalendarLocale {
public:
    // Public so that a test can choose another first day; LocaleFirstDayOfWeek reads "0" as
    // Monday.
    std::string firstDay = "0";

    std::string FirstDayDigit() const override { return firstDay; }
    std::string LongMonthName(int month) const override
    {
        static const char* const names[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                                            "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
        // The month must be 1 to 12, as it is used as an index without a check.
        return names[month - 1];
    }
    std::string ShortDayName(int weekday) const override
    {
        // Sunday stands first because weekday numbers run from 1 for Sunday to 7 for Saturday, as
        // WeekdayOf returns them.
        static const char* const names[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
        return names[weekday - 1];
    }
    std::string ShortDate(CivilDate date) const override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.Day, date.Month, date.Year);
        return text;
    }
};

class FixedCalendarClock : public CalendarClock {
public:
    // A Monday; tests can assign another serial to move the current day.
    double today = DateToSerial({2003, 6, 16});
    double Today() const override { return today; }
};

// Text is measured as 6 pixels per character and 13 pixels high.
inline int CountCharacters(const std::string& text)
{
    // Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. "Май"
    // takes six bytes but counts as 3, so it measures 18 pixels.
    int n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// One drawing call with the canvas state at that moment. Record fills it by position, so a change
// in the order of the fields must be made there too.
struct CanvasOp {
    enum Kind { Fill, Ellipse, Rectangle, Line, TextOut, TextInRect } kind;
    CalendarRect rect; // for a line: Left, Top = start; Right, Bottom = end
    std::string text;
    CalendarFont font;
    TColor brushColor;
    TBrushStyle brushStyle;
    TColor penColor;
    int penWidth;
    // Only DrawTextInRect can set this; the other operations leave it false.
    bool centred;
};

class RecordingCanvas : public CalendarCanvas {
public:
    // Kept in drawing order and not cleared by the canvas itself, so a test interested only in
    // later drawing has to clear it first.
    std::vector<CanvasOp> ops;

    void SetFont(const CalendarFont& font) override { font_ = font; }
    const CalendarFont& Font() const override { return font_; }
    // Changes the current font in place; a later SetFont replaces the colour and the boldness
    // again.
    void SetFontColor(TColor color) override { font_.Color = color; }
    void SetFontBold(bool bold) override { font_.Bold = bold; }
    void SetBrush(TColor color, TBrushStyle style) override { brushColor_ = color, brushStyle_ = style; }
    void SetBrushColor(TColor color) override { brushColor_ = color; }
    void SetBrushStyle(TBrushStyle style) override { brushStyle_ = style; }
    void SetPen(TColor color, int width) override { penColor_ = color, penWidth_ = width; }
    void FillRect(const CalendarRect& rect) override { Record(CanvasOp::Fill, rect); }
    void Ellipse(const CalendarRect& rect) override { Record(CanvasOp::Ellipse, rect); }
    void Rectangle(const CalendarRect& rect) override { Record(CanvasOp::Rectangle, rect); }
    // The end points are stored as given, so a line drawn right to left has Left greater than
    // Right.
    void Line(int x1, int y1, int x2, int y2) override { Record(CanvasOp::Line, {x1, y1, x2, y2}); }
    void TextOut(int x, int y, const std::string& text) override
    {
        const CalendarSize size = TextExtent(text);
        Record(CanvasOp::TextOut, {x, y, x + size.Width, y + size.Height}, text);
    }
    void DrawTextInRect(const CalendarRect& rect, const std::string& text, bool centre) override
    {
        Record(CanvasOp::TextInRect, rect, text, centre);
    }
    // The font is ignored, so bold text is as wide as plain text. Declaring this overload hides
    // the inherited ones, and the using-declaration below brings back the one-argument form that
    // TextOut calls.
    CalendarSize TextExtent(const CalendarFont&, const std::string& text) const override
    {
        return {6 * CountCharacters(text), 13};
    }
    using CalendarCanvas::TextExtent;

    std::vector<CanvasOp> Texts(const std::string& text) const
    {
        // The result holds copies, which stay valid while more drawing is recorded.
        std::vector<CanvasOp> found;
        for (const CanvasOp& op : ops)
            if ((op.kind == CanvasOp::TextInRect || op.kind == CanvasOp::TextOut) && op.text == text)
                found.push_back(op);
        return found;
    }
    // The last text drawn into a rectangle, as the eye sees the cell at the end.
    const CanvasOp* LastTextIn(const CalendarRect& rect) const
    {
        // Searches from the end, so text painted over earlier text wins. The rectangle must match
        // exactly, and TextOut operations are not considered. The pointer refers into ops and may
        // dangle after the next drawing call; it is null when nothing matches.
        for (auto it = ops.rbegin(); it != ops.rend(); ++it)
            if (it->kind == CanvasOp::TextInRect && it->rect == rect)
                return &*it;
        return nullptr;
    }
    std::vector<CanvasOp> OfKind(CanvasOp::Kind kind) const
    {
        std::vector<CanvasOp> found;
        for (const CanvasOp& op : ops)
            if (op.kind == kind)
                found.push_back(op);
        return found;
    }

private:
    void Record(CanvasOp::Kind kind, const CalendarRect& rect, const std::string& text = {}, bool centre = false)
    {
        ops.push_back({kind, rect, text, font_, brushColor_, brushStyle_, penColor_, penWidth_, centre});
    }

    CalendarFont font_;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
};

// A host that records what the core asks of its window, with a repeat timer that
// runs on simulated time.
class FakeCalendarHost : public CalendarHost {
public:
    int invalidations = 0;
    int fullRepaints = 0;
    std::vector<RecordingCanvas> partialDraws;
    CalendarSize size;
    bool buttonsVisible = false;
    CalendarRect nextButton, prevButton;
    bool spinnerVisible = false;
    CalendarRect spinnerRect;
    std::vector<std::pair<int, int>> menuPopups;
    std::vector<std::pair<int, int>> cursorMoves;
    bool focused = false;
    int focusRequests = 0;
    bool timerActive = false;
    int timerPeriod = 0;
    int timerElapsed = 0;
    int pointerOnButton = -1;
    std::function<void()> onTick;

    void Invalidate() override { ++invalidations; }
    void RepaintNow() override { ++fullRepaints; }
    void DrawNow(const std::function<void(CalendarCanvas&)>& draw) override
    {
        // The new canvas starts with the default font, brush and pen, so nothing carries over from
        // an earlier draw. The callback must not call DrawNow again: growing the vector could move
        // the canvas it is still drawing on.
        partialDraws.emplace_back();
        draw(partialDraws.back());
    }
    const CalendarTextMeasure& Measure() const override { return measure_; }
    void SetControlSize(int width, int height) override { size = {width, height}; }
    void SetMonthButtonsVisible(bool visible) override { buttonsVisible = visible; }
    void PlaceMonthButtons(const CalendarRect& next, const CalendarRect& prev) override
    {
        nextButton = next;
        prevButton = prev;
    }
    bool IsYearSpinnerVisible() const override { return spinnerVisible; }
    void ShowYearSpinner(const CalendarRect& rect) override
    {
        spinnerVisible = true;
        spinnerRect = rect;
    }
    void HideYearSpinner() override { spinnerVisible = false; }
    void PopupMonthMenu(int x, int y) override { menuPopups.emplace_back(x, y); }
    void MoveCursorTo(int x, int y) override { cursorMoves.emplace_back(x, y); }
    bool HasFocus() const override { return focused; }
    void TakeFocus() override
    {
        // Counts a request even when the host already has the focus.
        ++focusRequests;
        focused = true;
    }
    void StartRepeatTimer(int periodMs) override
    {
        // Starting a running timer begins a full new period.
        timerActive = true;
        timerPeriod = periodMs;
        timerElapsed = 0;
    }
    void SetRepeatTimerPeriod(int periodMs) override
    {
        // Restarts the current period but does not start a stopped timer.
        timerPeriod = periodMs;
        timerElapsed = 0;
    }
    void StopRepeatTimer() override { timerActive = false; }
    bool IsPointerOnMonthButton(int direction) const override { return pointerOnButton == direction; }

    // Lets milliseconds pass one by one, firing the timer when its period is over.
    void Advance(int ms)
    {
        // With a period of 100, Advance(250) ticks at 100 and 200 and keeps 50 elapsed, so a
        // further Advance(50) ticks again.
        for (int i = 0; i < ms; ++i) {
            if (!timerActive)
                continue;
            if (++timerElapsed >= timerPeriod) {
                // Reset before the callback, which may stop the timer or change its period. Both
                // are read again for each millisecond, so a period set to 50 during a tick brings
                // the next tick 50 ms later.
                timerElapsed = 0;
                if (onTick)
                    onTick();
            }
        }
    }

private:
    // Used only for measuring, which records nothing, so layout questions do not show up among the
    // partial draws.
    RecordingCanvas measure_;
};

} // namespace plevo::testing
