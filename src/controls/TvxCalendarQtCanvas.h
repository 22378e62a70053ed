#pragma once

#include "controls/calendar/CalendarCanvas.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRegion>

class QPainter;

namespace plevo {

// The calendar canvas on a QPainter. Without a painter it only measures text.
// It collects the area it has drawn on, so a host can show just that part.
class TvxCalendarQtCanvas : public CalendarCanvas {
public:
    TvxCalendarQtCanvas(QPainter* painter, const QPalette& palette);

    static QColor ToQColor(TColor color, const QPalette& palette);
    // The classic face names are mapped onto families with Cyrillic.
    static QFont ToQFont(const CalendarFont& font);

    void SetFont(const CalendarFont& font) override { font_ = font; }
    const CalendarFont& Font() const override { return font_; }
    void SetFontColor(TColor color) override { font_.Color = color; }
    void SetFontBold(bool bold) override { font_.Bold = bold; }
    void SetBrush(TColor color, TBrushStyle style) override;
    void SetBrushColor(TColor color) override { brushColor_ = color; }
    void SetBrushStyle(TBrushStyle style) override { brushStyle_ = style; }
    void SetPen(TColor color, int width) override;
    void FillRect(const CalendarRect& rect) override;
    void Ellipse(const CalendarRect& rect) override;
    void Rectangle(const CalendarRect& rect) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    void DrawTextInRect(const CalendarRect& rect, const std::string& text, bool centreHorizontally) override;
    CalendarSize TextExtent(const CalendarFont& font, const std::string& text) const override;
    using CalendarCanvas::TextExtent;

    const QRegion& Touched() const { return touched_; }

private:
    QColor Resolve(TColor color) const { return ToQColor(color, palette_); }
    void DrawText(const QRect& rect, int flags, const std::string& text);

    QPainter* painter_;
    QPalette palette_;
    CalendarFont font_;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    QRegion touched_;
};

} // namespace plevo
