/*
 * Lays out, paints and drives the month calendar. The geometry methods turn dates into cells and
 * points into dates, and both the painting and the hit tests use them. Keys, clicks, drags and
 * timer ticks end in ChangeDate, which checks the new date, makes it current, redraws and fires
 * OnDateChange. A block selection is two serials, blockStart_ as the anchor and blockEnd_ as the
 * moving end, with 0 for none. Within one month cells are drawn straight onto the screen, so the
 * marks of a block must be erased while its old ends are still stored.
 */
#include "controls/calendar/TvxCalendarCore.h"

#include "controls/calendar/CalendarCanvas.h"
#include "controls/calendar/CalendarDates.h"
#include "controls/calendar/CalendarHost.h"
#include "controls/calendar/CalendarLocale.h"
#include "controls/calendar/InvalidDateError.h"

#include <algorithm>
#include <cmath>

namespace plevo {

TvxCalendarCore::TvxCalendarCore(CalendarHost& host, std::shared_ptr<const CalendarLocale> locale,
                                 std::shared_ptr<const CalendarClock> clock)
    : TvxCustomCalendar(host, std::move(locale), std::move(clock))
{
    // The cell height and the counts must be in place before ResizeToLayout, because ControlWidth
    // and ControlHeight are computed from them.
    SetCellHeightValue(kDefaultCellHeight);
    firstDayOfWeek_ = LocaleFirstDayOfWeek(Locale().FirstDayDigit());
    firstDayNumber_ = FirstDayNumberOf(firstDayOfWeek_);
    UpdateLayoutCounts();
    // This already calls the host, so the host must accept SetControlSize and PlaceMonthButtons
    // while the calendar is still being constructed.
    ResizeToLayout();
    PlaceMonthButtons();
}

int TvxCalendarCore::ControlWidth() const
{
    return kMargin + cellColumns_ * cellWidth_ + kMargin;
}

int TvxCalendarCore::ControlHeight() const
{
    return cellRows_ * CellHeight() + kBottomMargin;
}

bool TvxCalendarCore::IsDateAllowed(double date) const
{
    if (!TvxCustomCalendar::IsDateAllowed(date))
        return false;
    // With the month locked only the month number counts; the year is not compared.
    return canChangeMonthYear_ || SerialToDate(date).Month == CurMonth();
}


int TvxCalendarCore::FirstCellOffset() const
{
    return plevo::FirstCellOffset(CurYear(), CurMonth(), firstDayNumber_);
}

std::chrono::sys_days TvxCalendarCore::FirstCellDay() const
{
    // June 2003 begins on a Sunday, so with Monday first the offset is 6 and the grid starts on 26
    // May.
    return DaysOf({CurYear(), CurMonth(), 1}) - std::chrono::days{FirstCellOffset()};
}

double TvxCalendarCore::FirstCellDate() const
{
    return SerialOf(FirstCellDay());
}

CalendarRect TvxCalendarCore::CellRect(int row, int column) const
{
    const int cw = cellWidth_;
    const int ch = CellHeight();
    const int left = kMargin + (column + Wk()) * cw;
    const int top = G0() + row * ch;
    return {left, top, left + cw, top + ch};
}

CalendarRect TvxCalendarCore::CellOfIndex(int index) const
{
    return CellRect(index / kDaysPerWeek, index % kDaysPerWeek);
}

CalendarRect TvxCalendarCore::DayCellRect(int day) const
{
    // The day belongs to the displayed month. With an offset of 6, day 1 has index 6: row 0, last
    // column.
    return CellOfIndex(day + FirstCellOffset() - 1);
}

CalendarRect TvxCalendarCore::CellOfDay(std::chrono::sys_days day) const
{
    // The day must be one of the 42 in the grid, or the rectangle falls outside it; PaintBlock
    // clamps its range for this reason.
    return CellOfIndex(static_cast<int>((day - FirstCellDay()).count()));
}

CalendarRect TvxCalendarCore::DaysAreaRect() const
{
    return {kMargin + Wk() * cellWidth_, G0(), ControlWidth() - kMargin, G0() + kWeekRows * CellHeight()};
}

CalendarRect TvxCalendarCore::MonthNameRect(const CalendarTextMeasure& measure) const
{
    // Measured in the title font, the one PaintTitle draws with, so the clickable area follows the
    // visible name.
    const CalendarSize name = measure.TextExtent(TitleFont(), Locale().LongMonthName(CurMonth()));
    // The text is centred on the line between the title's two rows: a cell height of 20 and a text
    // height of 14 put the top at 13.
    const int top = CellHeight() - name.Height / 2;
    return {kMargin, top, kMargin + name.Width, top + CellHeight()};
}

CalendarRect TvxCalendarCore::YearTextRect(const CalendarTextMeasure& measure) const
{
    const CalendarRect name = MonthNameRect(measure);
    const int left = name.Right + 1;
    const int yearWidth = measure.TextExtent(TitleFont(), std::to_string(CurYear())).Width;
    return {left, name.Top, left + yearWidth, name.Bottom};
}

CalendarRect TvxCalendarCore::TodayLineRect(const CalendarTextMeasure& measure) const
{
    const int width = measure.TextExtent(TitleFont(), TodayText()).Width;
    // Counted up from the control's bottom edge, so the line keeps its place whether or not the
    // title is shown.
    const int bottom = ControlHeight() - kBottomMargin / 2;
    // The ring's cell and the text, each after a margin, and a margin after them.
    return {kMargin, bottom - CellHeight(), kMargin + cellWidth_ + kMargin + width + kMargin, bottom};
}

CalendarRect TvxCalendarCore::NextButtonRect() const
{
    // Centred on the line between the title band's two rows.
    const int x = ControlWidth() - kMonthButtonStep;
    const int y = CellHeight() - kMonthButtonSize / 2;
    return {x, y, x + kMonthButtonSize, y + kMonthButtonSize};
}

CalendarRect TvxCalendarCore::PrevButtonRect() const
{
    // The same step separates the two buttons as sets the next button off from the right edge.
    CalendarRect r = NextButtonRect();
    r.Left -= kMonthButtonStep;
    r.Right -= kMonthButtonStep;
    return r;
}

CalendarRect TvxCalendarCore::YearSpinnerRect(const CalendarTextMeasure& measure) const
{
    // Centred like the month buttons.
    const int left = YearTextRect(measure).Right + kMargin;
    const int top = CellHeight() - kYearSpinnerHeight / 2;
    return {left, top, left + kYearSpinnerWidth, top + kYearSpinnerHeight};
}

std::optional<double> TvxCalendarCore::DateAt(int x, int y) const
{
    // Inside this area the differences below are not negative and the column stays within 0..6, so
    // the divisions name a real cell. A point in row 1, column 2 is 9 days after the first cell: 4
    // June when the grid starts on 26 May.
    if (!DaysAreaRect().Contains(x, y))
        return std::nullopt;
    const int row = (y - G0()) / CellHeight();
    const int column = (x - kMargin) / cellWidth_ - Wk();
    return FirstCellDate() + row * kDaysPerWeek + column;
}

std::string TvxCalendarCore::TitleText() const
{
    std::string text = Locale().LongMonthName(CurMonth());
    if (showYear_)
        text += " " + std::to_string(CurYear());
    return text;
}

std::string TvxCalendarCore::TodayText() const
{
    // Measuring and drawing both take the text from here, so the clickable area fits what is
    // shown.
    return todayString_ + Locale().ShortDate(TodayDate());
}

void TvxCalendarCore::PlaceMonthButtons()
{
    Host().PlaceMonthButtons(NextButtonRect(), PrevButtonRect());
}

void TvxCalendarCore::UpdateLayoutCounts()
{
    // Rows are the optional title, one weekday header, the weeks and the optional today line. Run
    // this before ResizeToLayout whenever one of these parts is switched, or the control keeps its
    // old size.
    cellColumns_ = kDaysPerWeek + Wk();
    cellRows_ = (showTitle_ ? kTitleRows : 0) + 1 + kWeekRows + (showToday_ ? 1 : 0);
}

void TvxCalendarCore::ResizeToLayout()
{
    Host().SetControlSize(ControlWidth(), ControlHeight());
    PlaceMonthButtons();
    Invalidate();
}


void TvxCalendarCore::Paint(CalendarCanvas& canvas)
{
    // The order matters: each day cell fills its background, so the ring around today has to come
    // after the days. The base class paints last, on top of the rest.
    PaintTitle(canvas);
    PaintWeekdayHeader(canvas);
    PaintDays(canvas);
    PaintTodayCircle(canvas);
    PaintWeekNumbers(canvas);
    PaintTodayLine(canvas);
    TvxCustomCalendar::Paint(canvas);
}

bool TvxCalendarCore::IsHoliday(int day, int month) const
{
    return holidays_.Contains(day, month);
}

void TvxCalendarCore::DrawShape(CalendarCanvas& canvas, const CalendarRect& rect)
{
    if (SelectedShape() == TSelectedShape::ssEllipse)
        canvas.Ellipse(rect);
    else
        canvas.Rectangle(rect);
}

void TvxCalendarCore::DrawCellText(CalendarCanvas& canvas, const CalendarRect& rect, const std::string& text)
{
    // A clear brush lets the text lie over the shape or fill already drawn. The style stays clear
    // afterwards, so the next user of the brush has to set its own.
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.DrawTextInRect(rect, text, true);
}

void TvxCalendarCore::PrepareDayCell(CalendarCanvas& canvas, int year, int month, int day)
{
    canvas.SetFont(TextFont());
    canvas.SetBrush(colors_.BkColor(), TBrushStyle::bsSolid);
    canvas.SetPen(colors_.TitleColor(), 1);
    // The trailing colour wins over the Sunday and holiday colour. Comparing month numbers is
    // enough, as a six-week grid cannot reach the same month of another year.
    if (month != CurMonth())
        canvas.SetFontColor(colors_.TrailingDasyColor());
    else if (WeekdayOf(CivilDate{year, month, day}) == kSunday || IsHoliday(day, month))
        canvas.SetFontColor(colors_.MarkColor());
}

void TvxCalendarCore::PrepareSelectedCell(CalendarCanvas& canvas, int, int, int, bool isTrailing)
{
    canvas.SetFont(TextFont());
    canvas.SetPen(colors_.TitleColor(), 1);
    // Just the colour is set here. The solid style comes from the PrepareDayCell call that
    // DrawSelectedCell makes first; without it the brush could still be clear from the last cell
    // text.
    canvas.SetBrushColor(colors_.TitleColor());
    if (TransparentCursor())
        canvas.SetBrushStyle(TBrushStyle::bsClear);
    if (isTrailing)
        canvas.SetFontColor(colors_.TrailingDasyColor());
    else
        canvas.SetFontColor(TransparentCursor() ? clBlack : clWhite);
}

void TvxCalendarCore::DrawDayCell(CalendarCanvas& canvas, const CalendarRect& rect, int year, int month, int day)
{
    PrepareDayCell(canvas, year, month, day);
    // Filling the whole cell also wipes a selection shape or ring left there, which is how a mark
    // is erased.
    canvas.FillRect(rect);
    DrawCellText(canvas, rect, std::to_string(day));
}

void TvxCalendarCore::DrawSelectedCell(CalendarCanvas& canvas, const CalendarRect& rect, int year, int month,
                                       int day)
{
    PrepareDayCell(canvas, year, month, day);
    canvas.FillRect(rect);
    PrepareSelectedCell(canvas, year, month, day, month != CurMonth());
    // The shape sits two pixels inside the cell, while the ring around today uses the full
    // rectangle: a cell of 30 by 20 gets a shape of 26 by 16.
    DrawShape(canvas, {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
    DrawCellText(canvas, rect, std::to_string(day));
}

void TvxCalendarCore::PaintTitle(CalendarCanvas& canvas)
{
    // Done before the early return, so the buttons disappear together with the title.
    Host().SetMonthButtonsVisible(canChangeMonthYear_ && showTitle_);
    if (!showTitle_)
        return;
    const CalendarRect band{0, 0, ControlWidth(), kTitleRows * CellHeight()};
    canvas.SetBrush(colors_.TitleColor(), TBrushStyle::bsSolid);
    canvas.FillRect(band);
    canvas.SetFont(TitleFont());
    canvas.DrawTextInRect({kMargin, band.Top, band.Right, band.Bottom}, TitleText(), false);
    PlaceMonthButtons();
}

void TvxCalendarCore::PaintWeekdayHeader(CalendarCanvas& canvas)
{
    const int ch = CellHeight();
    const int t0 = T0();
    canvas.SetBrush(colors_.BkColor(), TBrushStyle::bsSolid);
    canvas.FillRect({0, t0, ControlWidth(), t0 + ch});
    canvas.SetPen(colors_.TitleColor(), 1);
    canvas.Line(kMargin, t0 + ch - 1, ControlWidth() - kMargin, t0 + ch - 1);
    canvas.SetFont(TextFont());
    canvas.SetFontColor(colors_.TitleColor());
    for (int i = 0; i < kDaysPerWeek; ++i) {
        // Rotates the weekdays 1..7 to begin at the first day. With Monday first (2), i = 0 gives
        // 2 and i = 6 gives 7 % 7 + 1 = 1, Sunday.
        const int weekday = (firstDayNumber_ - 1 + i) % kDaysPerWeek + 1;
        const int x = kMargin + (Wk() + i) * cellWidth_;
        canvas.DrawTextInRect({x, t0, x + cellWidth_, t0 + ch}, Locale().ShortDayName(weekday), true);
    }
}

void TvxCalendarCore::PaintDays(CalendarCanvas& canvas)
{
    canvas.SetBrush(colors_.BkColor(), TBrushStyle::bsSolid);
    canvas.FillRect({Wk() * cellWidth_, G0(), ControlWidth(), G0() + 6 * CellHeight() + 2});
    // 42 consecutive days: the tail of the previous month, this month, the head of the next.
    const std::chrono::sys_days first = FirstCellDay();
    for (int k = 0; k < 42; ++k) {
        const CivilDate d = CivilOf(first + std::chrono::days{k});
        DrawDayCell(canvas, CellOfIndex(k), d.Year, d.Month, d.Day);
    }
    if (selectType_ == TSelectType::stBlockSelect)
        PaintBlock(canvas, true);
    // The current day comes after the block, so it shows as selected even when the block does not
    // contain it.
    DrawSelectedCell(canvas, DayCellRect(CurDay()), CurYear(), CurMonth(), CurDay());
}

void TvxCalendarCore::PaintBlock(CalendarCanvas& canvas, bool selected)
{
    const auto [first, last] = GetBlockRange();
    if (first == 0 || last == 0)
        return;
    // Only the days of the block that the grid shows are drawn, each in its own cell.
    const std::chrono::sys_days gridFirst = FirstCellDay();
    // Clamping cuts a block down to the visible days: 20 to 28 May in a grid from 26 May to 6 July
    // draws 26, 27 and 28 May. A block wholly outside the grid leaves from later than to, and the
    // loop does not run.
    const std::chrono::sys_days from = std::max(DaysOfSerial(first), gridFirst);
    const std::chrono::sys_days to = std::min(DaysOfSerial(last), gridFirst + std::chrono::days{41});
    for (std::chrono::sys_days day = from; day <= to; day += std::chrono::days{1}) {
        const CivilDate d = CivilOf(day);
        const CalendarRect rect = CellOfDay(day);
        if (selected)
            DrawSelectedCell(canvas, rect, d.Year, d.Month, d.Day);
        else
            DrawDayCell(canvas, rect, d.Year, d.Month, d.Day);
    }
    // The fills above may have wiped the ring, in erasing as well as in selecting.
    PaintTodayCircle(canvas);
}

void TvxCalendarCore::PaintTodayCircle(CalendarCanvas& canvas)
{
    if (!showTodayCircle_)
        return;
    const CivilDate today = TodayDate();
    // DayCellRect counts within the displayed month, so today gets no ring when it shows as a day
    // of a neighbouring month.
    if (today.Year != CurYear() || today.Month != CurMonth())
        return;
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.SetPen(colors_.CircleColor(), kRingPenWidth);
    DrawShape(canvas, DayCellRect(today.Day));
}

void TvxCalendarCore::PaintWeekNumbers(CalendarCanvas& canvas)
{
    if (!showWeekNumbers_)
        return;
    const int ch = CellHeight();
    const int cw = cellWidth_;
    const int g0 = G0();
    canvas.SetBrush(colors_.BkColor(), TBrushStyle::bsSolid);
    canvas.FillRect({0, g0, cw, g0 + kWeekRows * ch + kBottomMargin});
    canvas.SetPen(colors_.TitleColor(), 1);
    canvas.Line(cw - 1, g0 + 2, cw - 1, g0 + kWeekRows * ch + kBottomMargin + 1);
    canvas.SetFont(TextFont());
    canvas.SetFontColor(colors_.TitleColor());
    canvas.SetFontBold(false);
    const std::chrono::sys_days first = FirstCellDay();
    for (int r = 0; r < 6; ++r) {
        // A row takes its number from its first day, 7 * r days after the grid's first.
        const int week = WeekNumber(first + std::chrono::days{7 * r}, firstDayNumber_);
        canvas.DrawTextInRect({0, g0 + r * ch, cw, g0 + (r + 1) * ch}, std::to_string(week), true);
    }
}

void TvxCalendarCore::PaintTodayLine(CalendarCanvas& canvas)
{
    if (!showToday_)
        return;
    const int ch = CellHeight();
    canvas.SetBrush(colors_.BkColor(), TBrushStyle::bsSolid);
    canvas.FillRect({0, (cellRows_ - 1) * ch, ControlWidth(), cellRows_ * ch + kBottomMargin});
    const CalendarRect r = TodayLineRect(canvas);
    canvas.SetFont(TitleFont());
    const std::string text = TodayText();
    canvas.SetPen(colors_.TitleColor(), 1);
    canvas.Line(kMargin, r.Top - 1, kMargin + cellColumns_ * cellWidth_, r.Top - 1);
    canvas.SetPen(colors_.CircleColor(), kRingPenWidth);
    DrawShape(canvas, {r.Left + 1, r.Top + 3, r.Left + cellWidth_ - 1, r.Bottom - 1});
    // The face and height of the title font, in the text colour, bold.
    canvas.SetFontColor(TextFont().Color);
    canvas.SetFontBold(true);
    const int textHeight = canvas.TextExtent(text).Height;
    canvas.TextOut(r.Left + cellWidth_ + kMargin, r.Top + r.Height() / 2 - textHeight / 2 + 1, text);
    canvas.SetFontBold(false);
}


std::pair<double, double> TvxCalendarCore::GetBlockRange() const
{
    if (blockStart_ == 0 || blockEnd_ == 0)
        return {0, 0};
    // A block extended backwards has its anchor after its end, so the two are put in order here:
    // an anchor on 9 June and an end on 3 June give 3 to 9 June.
    return {std::min(blockStart_, blockEnd_), std::max(blockStart_, blockEnd_)};
}

void TvxCalendarCore::ClearBlock()
{
    blockStart_ = 0;
    blockEnd_ = 0;
}

// Makes newDate current and tells whether it was accepted. With resetBlock the old block is
// dropped and, in block mode, a new one starts on the new day; without it the caller looks after
// the block. moveCursor matters just when the month changes.
bool TvxCalendarCore::ChangeDate(bool moveCursor, bool resetBlock, double oldDate, double newDate)
{
    // A refused date leaves the block untouched and fires no event.
    if (!IsDateAllowed(newDate)) {
        SetCurrent(SerialToDate(oldDate));
        return false;
    }
    // Cleared before drawing, so a full repaint does not show the old block again.
    if (resetBlock)
        ClearBlock();
    const CivilDate from = SerialToDate(oldDate);
    const CivilDate to = SerialToDate(newDate);
    // Must come before the drawing, since the cell positions and the trailing colours depend on
    // the current month.
    SetCurrent(to);
    if (from.Year == to.Year && from.Month == to.Month) {
        Host().DrawNow([&](CalendarCanvas& canvas) {
            // The old cell goes first: when both dates are the same day, the cell still ends up
            // selected. The ring follows because either fill may have wiped it.
            DrawDayCell(canvas, DayCellRect(from.Day), from.Year, from.Month, from.Day);
            DrawSelectedCell(canvas, DayCellRect(to.Day), to.Year, to.Month, to.Day);
            PaintTodayCircle(canvas);
        });
    } else {
        RepaintNow();
        if (moveCursor) {
            // A drag that crossed into a neighbouring month goes on from the same date.
            const CalendarRect cell = DayCellRect(to.Day);
            Host().MoveCursorTo(cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2);
        }
    }
    if (OnDateChange)
        OnDateChange(*this, std::trunc(oldDate), std::trunc(newDate));
    if (resetBlock && selectType_ == TSelectType::stBlockSelect) {
        // During OnDateChange a reset block is still empty. Date() is read again here, so the
        // block starts on whatever day is current after the handler.
        blockStart_ = Date();
        blockEnd_ = Date();
    }
    return true;
}

void TvxCalendarCore::DoDateSelect()
{
    if (OnDateSelect)
        OnDateSelect(*this);
}

void TvxCalendarCore::DoBlockSelect()
{
    if (OnBlockSelect)
        OnBlockSelect(*this);
}

void TvxCalendarCore::MonthStep(int n)
{
    Host().HideYearSpinner();
    double target = 0;
    try {
        // AddMonths lowers the day where needed, so a step on from 31 May goes to 30 June.
        target = AddMonths(Date(), n);
    } catch (const InvalidDateError&) {
        return; // beyond the years 1..9999: refused like a date out of the limits
    }
    ChangeDate(false, true, Date(), target);
}

void TvxCalendarCore::NextMonth()
{
    MonthStep(+1);
}

void TvxCalendarCore::PrevMonth()
{
    MonthStep(-1);
}

void TvxCalendarCore::YearStep(int delta)
{
    const int year = CurYear() + delta;
    if (year < kMinCivilYear || year > kMaxCivilYear)
        return;
    // 29 February of a common year throws here, before anything changes.
    ChangeDate(false, true, Date(), DateToSerial({year, CurMonth(), CurDay()}));
}

void TvxCalendarCore::MonthMenuChoose(int month)
{
    if (month < 1 || month > 12)
        return;
    // Picking June on 31 May gives 30 June, so DateToSerial gets a day that exists.
    const int day = std::min(CurDay(), MonthLength(CurYear(), month));
    const double target = DateToSerial({CurYear(), month, day});
    // The displayed month chosen again redraws only two cells: the marks of a longer block go first.
    if (blockStart_ != blockEnd_ && IsDateAllowed(target))
        DrawBlock(false);
    ChangeDate(false, true, Date(), target);
}

void TvxCalendarCore::GoToday()
{
    // The block is not reset here, because DrawBlock(false) below still needs the old ends to find
    // the cells to erase.
    const bool ok = ChangeDate(false, false, Date(), Today());
    if (ok && selectType_ == TSelectType::stBlockSelect) {
        DrawBlock(false);
        blockStart_ = Date();
        blockEnd_ = Date();
        // Erasing the old block may have wiped today's mark when today lay inside it.
        DrawBlock(true);
        DoBlockSelect();
    }
}

void TvxCalendarCore::DrawBlock(bool selected)
{
    Host().DrawNow([&](CalendarCanvas& canvas) { PaintBlock(canvas, selected); });
}

void TvxCalendarCore::MoveBlockEndToCurrent()
{
    // Erase, move, draw, in this order. When a block of 3 to 9 June shrinks to 3 to 6 June, the
    // first call clears 7 to 9; with the end moved first, those cells would stay marked.
    DrawBlock(false);
    blockEnd_ = Date();
    DrawBlock(true);
}


void TvxCalendarCore::ArrowKey(int delta, bool shift)
{
    const double current = Date();
    const double target = current + delta;
    if (shift && selectType_ == TSelectType::stBlockSelect) {
        // The first shifted arrow anchors the block at the current day; later ones keep that
        // anchor.
        if (blockStart_ == 0) {
            blockStart_ = current;
            blockEnd_ = current;
        }
        // Moves just the current date. KeyDown then sees that it differs from blockEnd_ and brings
        // the block's end along.
        ChangeDate(false, false, current, target);
        return;
    }
    // A same-month change redraws two cells, so a longer block must be erased beforehand. The
    // check keeps the block on screen when the move is going to be refused.
    if (IsDateAllowed(target))
        DrawBlock(false);
    ChangeDate(false, true, current, target);
}

void TvxCalendarCore::KeyDown(CalendarKey key, bool shift, bool ctrl)
{
    Host().HideYearSpinner();
    switch (key) {
    case CalendarKey::Enter:
        // Enter reports the selection as it stands, by the event that fits the selection type.
        if (selectType_ == TSelectType::stDateSelect)
            DoDateSelect();
        else
            DoBlockSelect();
        break;
    case CalendarKey::Space:
        GoToday();
        break;
    // PageUp goes to later dates and PageDown to earlier ones, by a month or, with Ctrl, by a
    // year. Both do nothing while the month and year are locked.
    case CalendarKey::PageUp:
        if (canChangeMonthYear_) {
            if (ctrl)
                YearStep(+1);
            else
                MonthStep(+1);
        }
        break;
    case CalendarKey::PageDown:
        if (canChangeMonthYear_) {
            if (ctrl)
                YearStep(-1);
            else
                MonthStep(-1);
        }
        break;
    case CalendarKey::Left: ArrowKey(-1, shift); break;
    case CalendarKey::Right: ArrowKey(+1, shift); break;
    case CalendarKey::Up: ArrowKey(-kDaysPerWeek, shift); break;
    case CalendarKey::Down: ArrowKey(+kDaysPerWeek, shift); break;
    case CalendarKey::Other: break;
    }
    // Shift+arrows grow or shrink the block from its anchor.
    if (selectType_ == TSelectType::stBlockSelect && blockStart_ != 0 && blockEnd_ != 0 && Date() != blockEnd_)
        MoveBlockEndToCurrent();
}


void TvxCalendarCore::MouseDown(int x, int y)
{
    if (!Host().HasFocus())
        Host().TakeFocus();
    const CalendarTextMeasure& measure = Host().Measure();
    // The title is tested before the days, and a click on the month name ends here even when the
    // menu may not open.
    if (showTitle_ && MonthNameRect(measure).Contains(x, y)) {
        Host().HideYearSpinner();
        if (canChangeMonthYear_)
            Host().PopupMonthMenu(x, y);
        return;
    }
    if (showTitle_ && showYear_ && YearTextRect(measure).Contains(x, y)) {
        // A click on the year while the spinner is already open leaves it as it is.
        if (canChangeMonthYear_ && !Host().IsYearSpinnerVisible())
            Host().ShowYearSpinner(YearSpinnerRect(measure));
        return;
    }
    if (const std::optional<double> date = DateAt(x, y)) {
        Host().HideYearSpinner();
        // Remembered because ChangeDate may switch the month: in date mode a click on a day of a
        // neighbouring month goes there without firing OnDateSelect.
        const int monthBefore = CurMonth();
        if (blockStart_ != blockEnd_ && IsDateAllowed(*date))
            DrawBlock(false);
        // Block mode is passed as moveCursor, so after a month change the pointer is put on the
        // same date's new cell and a drag can go on from there.
        const bool ok = ChangeDate(IsBlockMode(), true, Date(), *date);
        if (CurMonth() == monthBefore && selectType_ == TSelectType::stDateSelect)
            DoDateSelect();
        // A refused date starts no drag, so the anchor of a drag is an accepted day.
        if (ok && IsBlockMode())
            dragging_ = true;
        return;
    }
    if (showToday_ && TodayLineRect(measure).Contains(x, y)) {
        Host().HideYearSpinner();
        GoToday();
    }
}

void TvxCalendarCore::MouseMove(int x, int y)
{
    if (!dragging_)
        return;
    // Moves within one cell or outside the days change nothing. After a month change the pointer
    // was moved onto the current date's cell; left where it was, it would pick a different date at
    // the next move.
    if (const std::optional<double> date = DateAt(x, y); date && *date != Date())
        ChangeDate(true, false, Date(), *date);
    // Compares with the date really reached, so a refused day does not extend the block.
    if (Date() != blockEnd_)
        MoveBlockEndToCurrent();
}

void TvxCalendarCore::MouseUp()
{
    if (!dragging_)
        return;
    dragging_ = false;
    // Reported once, when the drag ends; a click without movement reports a block of one day.
    DoBlockSelect();
}

void TvxCalendarCore::FocusLost()
{
    Host().HideYearSpinner();
}


void TvxCalendarCore::MonthButtonDown(int direction)
{
    // The tick carries no direction, so the button pressed is remembered for it. The press itself
    // does not step; MonthButtonClick does.
    repeatDirection_ = direction;
    Host().StartRepeatTimer(kFirstRepeatMs);
}

void TvxCalendarCore::MonthButtonUp()
{
    Host().StopRepeatTimer();
}

void TvxCalendarCore::MonthButtonClick(int direction)
{
    if (!Host().HasFocus())
        Host().TakeFocus();
    if (direction == kNextButton)
        NextMonth();
    else
        PrevMonth();
}

void TvxCalendarCore::RepeatTimerTick()
{
    // Off the button the tick is skipped but the timer runs on, so stepping resumes when the
    // pointer returns.
    if (!Host().IsPointerOnMonthButton(repeatDirection_))
        return;
    // Replaces the first delay with the repeat period once a tick has been accepted.
    Host().SetRepeatTimerPeriod(kNextRepeatMs);
    if (repeatDirection_ == kNextButton)
        NextMonth();
    else
        PrevMonth();
}


void TvxCalendarCore::SetHolidays(const THolidays& holidays)
{
    // Copies the items alone, so the list keeps its own owner.
    holidays_.Assign(holidays);
    Invalidate();
}

void TvxCalendarCore::SetShowTodayCircle(bool show)
{
    if (show == showTodayCircle_)
        return;
    showTodayCircle_ = show;
    RepaintNow();
}

void TvxCalendarCore::SetShowYear(bool show)
{
    if (show == showYear_)
        return;
    showYear_ = show;
    // The year is part of the title text and adds no row or column, so painting again is enough.
    Invalidate();
}

void TvxCalendarCore::SetShowTitle(bool show)
{
    if (show == showTitle_)
        return;
    showTitle_ = show;
    // The title's rows leave or enter the count first; the new height is then worked out from it.
    UpdateLayoutCounts();
    ResizeToLayout();
}

void TvxCalendarCore::SetShowWeekNumbers(bool show)
{
    if (show == showWeekNumbers_)
        return;
    showWeekNumbers_ = show;
    UpdateLayoutCounts();
    ResizeToLayout();
}

void TvxCalendarCore::SetShowToday(bool show)
{
    if (show == showToday_)
        return;
    showToday_ = show;
    UpdateLayoutCounts();
    ResizeToLayout();
}

void TvxCalendarCore::SetCellWidth(int width)
{
    // DateAt divides by the cell width, so it must not fall below 1; zero and negative values
    // become 1.
    width = std::max(width, 1);
    if (width == cellWidth_)
        return;
    cellWidth_ = width;
    ResizeToLayout();
}

void TvxCalendarCore::SetCellHeight(int height)
{
    // Kept at 1 or more for the same reason, as the row in DateAt is a division by the cell
    // height.
    height = std::max(height, 1);
    if (height == CellHeight())
        return;
    SetCellHeightValue(height);
    ResizeToLayout();
}

void TvxCalendarCore::SetFirstDayOfWeek(TDayOfWeek day)
{
    if (day == firstDayOfWeek_)
        return;
    firstDayOfWeek_ = day;
    // The two fields must change together: the enum is what the setter compares, while the number
    // places the grid and orders the header.
    firstDayNumber_ = FirstDayNumberOf(day);
    RepaintNow();
}

void TvxCalendarCore::SetSelectType(TSelectType type)
{
    if (type == selectType_)
        return;
    // The ends of a block are kept; PaintDays leaves the block out while the type is stDateSelect.
    selectType_ = type;
    Invalidate();
}

} // namespace plevo
