#pragma once

#include "controls/calendar/CalendarTextMeasure.h"
#include "controls/calendar/CalendarTypes.h"

#include <string>

namespace plevo {

// What the calendar draws on: a current font, brush and pen, as a classic GDI canvas.
// Rectangles exclude their Right and Bottom; a line excludes its end point.
class CalendarCanvas : public CalendarTextMeasure {
public:
    virtual void SetFont(const CalendarFont& font) = 0;
    virtual const CalendarFont& Font() const = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual void SetBrush(TColor color, TBrushStyle style) = 0;
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetBrushStyle(TBrushStyle style) = 0;
    virtual void SetPen(TColor color, int width) = 0;

    // Fills with the brush colour whatever the brush style.
    virtual void FillRect(const CalendarRect& rect) = 0;
    // Outline with the pen, interior with the brush unless it is clear.
    virtual void Ellipse(const CalendarRect& rect) = 0;
    virtual void Rectangle(const CalendarRect& rect) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;

    // (x, y) is the top left of the text's line.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // One line of text in the rectangle, centred horizontally when asked,
    // always centred vertically, left-aligned otherwise.
    virtual void DrawTextInRect(const CalendarRect& rect, const std::string& text, bool centreHorizontally) = 0;

    CalendarSize TextExtent(const std::string& text) const { return TextExtent(Font(), text); }
    using CalendarTextMeasure::TextExtent;
};

} // namespace plevo
