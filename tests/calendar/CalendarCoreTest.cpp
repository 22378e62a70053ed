/*
 * Drives TvxCalendarCore without a window and checks its layout, painting, keys, mouse, blocks and
 * limits. A fake host stands in for the control: it records the sizes, repaints, pointer moves and
 * popups the core asks for, and its timer calls back into the core. A recording canvas keeps the
 * drawing operations in order, so tests can look up the text, colours and shapes of a cell. The
 * core's events go into two lists, one of date pairs and one of event names, which tests clear
 * before the step they measure. The clock and the locale are fixed but shared with the core, so a
 * test can change today's date under it.
 */
#include "CalendarTestSupport.h"

#include "controls/calendar/InvalidDateError.h"
#include "controls/calendar/TvxCalendarCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace plevo {
namespace {

using testing::CanvasOp;
using testing::FakeCalendarHost;
using testing::FixedCalendarClock;
using testing::FixedCalendarLocale;
using testing::RecordingCanvas;

// Dates travel as day numbers held in a double, so neighbouring days differ by 1 and cell offsets
// can simply be added.
double D(int y, int m, int d)
{
    return DateToSerial({y, m, d});
}

// The calendar as the main window sets it up, on 10 June 2003 with today 16 June 2003.
class CalendarCoreTest : public ::testing::Test {
protected:
    CalendarCoreTest()
    {
        // Set before the core is built, because a new core takes its first date from the clock.
        clock->today = D(2003, 6, 16);
        core = std::make_unique<TvxCalendarCore>(host, locale, clock);
        core->SetTextFont({"MS Sans Serif", 11, clWindowText, false});
        core->SetTitleFont({"MS Sans Serif", 11, clWhite, true});
        core->SetMinDate(D(1900, 1, 1));
        core->SetBorderStyle(TBorderStyle::bsSingle);
        core->SetTodayString("Сегодня: ");
        // Much of the geometry expected in this file follows from these two sizes: 7 columns of 24
        // and 10 rows of 15 give 168 x 150, and the margins bring that to 178 x 156.
        core->SetCellWidth(24);
        core->SetCellHeight(15);
        THolidays holidays;
        // The pairs are day first, then month.
        for (auto [d, m] : {std::pair{1, 1}, {2, 1}, {7, 1}, {23, 2}, {8, 3}, {1, 5}, {9, 5}, {12, 6}, {7, 11}, {12, 12}})
            holidays.Add(d, m);
        core->SetHolidays(holidays);
        core->SetDate(D(2003, 6, 10));
        // The handlers are set after the starting date, so a test begins with both lists empty.
        core->OnDateChange = [this](TvxCalendarCore&, double from, double to) {
            changes.emplace_back(from, to);
            log.push_back("change");
        };
        core->OnDateSelect = [this](TvxCalendarCore&) { log.push_back("dateSelect"); };
        core->OnBlockSelect = [this](TvxCalendarCore&) { log.push_back("blockSelect"); };
        // With the focus already held, a click has no reason to ask for it; the focus test turns
        // this off.
        host.focused = true;
        // Closes the loop for the repeat timer: host.Advance leads to a tick, and the tick calls
        // the core.
        host.onTick = [this] { core->RepeatTimerTick(); };
    }

    // Paints the whole calendar on a new canvas, so what it records is not mixed with the host's
    // partial draws.
    RecordingCanvas Paint()
    {
        RecordingCanvas canvas;
        core->Paint(canvas);
        return canvas;
    }

    // The centre of the cell that shows a date of the displayed grid.
    std::pair<int, int> CentreOf(double date)
    {
        // The date must be one of the 42 shown. For 10 June 2003 the first cell is 26 May, so the
        // index is 15: row 2, column 1, with its centre at (41, 82).
        const int index = static_cast<int>(date - core->FirstCellDate());
        const CalendarRect r = core->CellRect(index / 7, index % 7);
        return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }

    // The release belongs to the click: without it the core would still be in the middle of a
    // press when the next step comes.
    void Click(double date)
    {
        const auto [x, y] = CentreOf(date);
        core->MouseDown(x, y);
        core->MouseUp();
    }

    // The core refers to this host, so the host is declared first and destroyed last.
    FakeCalendarHost host;
    std::shared_ptr<FixedCalendarLocale> locale = std::make_shared<FixedCalendarLocale>();
    std::shared_ptr<FixedCalendarClock> clock = std::make_shared<FixedCalendarClock>();
    std::unique_ptr<TvxCalendarCore> core;
    // Old and new date of each change event, in the order they came.
    std::vector<std::pair<double, double>> changes;
    std::vector<std::string> log;
};

TEST_F(CalendarCoreTest, SizesItselfFromTheLayout)
{
    // Cells of 24 x 15 as the main window sets them; each step changes one part
    // of the layout from the row before.
    struct Step {
        const char* name;
        std::function<void(TvxCalendarCore&)> change;
        int width;
        int height;
    };
    // The numbers follow width = columns x cell width + 10 and height = rows x cell height + 6.
    // The full calendar has 10 rows: two of title, one of weekday names, six of days and one for
    // the today line. Without the title that leaves 8 x 15 + 6 = 126.
    const Step steps[] = {
        {"the main window's calendar", [](TvxCalendarCore&) {}, 178, 156},
        {"week numbers add a column", [](TvxCalendarCore& c) { c.SetShowWeekNumbers(true); }, 202, 156},
        {"no title band takes two rows away", [](TvxCalendarCore& c) { c.SetShowTitle(false); }, 202, 126},
        {"no today line takes one row away", [](TvxCalendarCore& c) { c.SetShowToday(false); }, 202, 111},
        {"wider cells widen every column", [](TvxCalendarCore& c) { c.SetCellWidth(30); }, 250, 111},
        {"a cell width of 0 counts as 1", [](TvxCalendarCore& c) { c.SetCellWidth(0); }, 18, 111},
    };
    // The steps build on each other and their order matters: the width of 250 is 8 columns of 30
    // plus 10, because the week numbers are still shown.
    for (const Step& step : steps) {
        step.change(*core);
        EXPECT_EQ(host.size.Width, step.width) << step.name;
        EXPECT_EQ(host.size.Height, step.height) << step.name;
    }

    // A second core with no setter called shows the defaults; it reports its size to the host
    // while it is being built.
    FakeCalendarHost freshHost;
    TvxCalendarCore fresh(freshHost, locale, clock);
    EXPECT_EQ(freshHost.size.Width, 206) << "default cells of 28 x 22";
    EXPECT_EQ(freshHost.size.Height, 226) << "default cells of 28 x 22";
    EXPECT_EQ(fresh.Date(), D(2003, 6, 16));
    EXPECT_EQ(fresh.TodayString(), "Today: ");
    // Day numbers run from 1 for Sunday, so 2 is Monday.
    EXPECT_EQ(fresh.FirstDayNumber(), 2);
}

TEST_F(CalendarCoreTest, FirstDayFollowsTheLocale)
{
    // The locale's text counts from "0" for Monday, which makes "5" Saturday, while FirstDayNumber
    // counts from 1 for Sunday and gives 7. The text is changed before the core is built, as that
    // is when it is read here.
    locale->firstDay = "5";
    FakeCalendarHost saturdayHost;
    TvxCalendarCore saturday(saturdayHost, locale, clock);
    EXPECT_EQ(saturday.FirstDayOfWeek(), TDayOfWeek::dwSaturday);
    EXPECT_EQ(saturday.FirstDayNumber(), 7);
    saturday.SetFirstDayOfWeek(TDayOfWeek::dwSunday);
    EXPECT_EQ(saturday.FirstDayNumber(), 1);
    EXPECT_EQ(saturdayHost.fullRepaints, 1);
}

TEST_F(CalendarCoreTest, HitTestingOfCellsTitleYearAndTodayLine)
{
    // 1 June 2003 is a Sunday, the last column of a week that starts on Monday, so six days of May
    // come before it.
    EXPECT_EQ(core->FirstCellDate(), D(2003, 5, 26));
    EXPECT_EQ(core->CellRect(0, 0), (CalendarRect{5, 45, 29, 60}));
    EXPECT_EQ(core->DayCellRect(1), (CalendarRect{5 + 6 * 24, 45, 5 + 7 * 24, 60}));
    EXPECT_EQ(core->DaysAreaRect(), (CalendarRect{5, 45, 173, 135}));
    struct Case {
        int x, y;
        std::optional<double> date;
    };
    // Right and bottom edges lie outside a rectangle: x = 172 still hits the last column and 173
    // hits nothing. For (30, 61) the column is 25 / 24 = 1 and the row 16 / 15 = 1, so the index
    // is 8 and the date 3 June.
    const Case cases[] = {
        {5, 45, D(2003, 5, 26)},   {172, 45, D(2003, 6, 1)},  {172, 134, D(2003, 7, 6)},
        {30, 61, D(2003, 6, 3)},   {4, 50, std::nullopt},     {173, 50, std::nullopt},
        {50, 44, std::nullopt},    {50, 135, std::nullopt},   {80, 100, D(2003, 6, 19)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core->DateAt(c.x, c.y), c.date) << c.x << "," << c.y;

    // Text is measured at 6 pixels a character and 13 high: "Июнь" 24, "2003" 24.
    EXPECT_EQ(core->MonthNameRect(host.Measure()), (CalendarRect{5, 9, 29, 24}));
    // The year starts one pixel after the month name, whose rectangle ends at 29.
    EXPECT_EQ(core->YearTextRect(host.Measure()), (CalendarRect{30, 9, 54, 24}));
    // "Сегодня: 16.06.2003" is 19 characters.
    EXPECT_EQ(core->TodayLineRect(host.Measure()), (CalendarRect{5, 138, 15 + 24 + 114, 153}));
    // The buttons are 20 pixels square with 5 between them, and the right one ends at 173 in line
    // with the last day column.
    EXPECT_EQ(host.nextButton, (CalendarRect{153, 5, 173, 25}));
    EXPECT_EQ(host.prevButton, (CalendarRect{128, 5, 148, 25}));

    core->SetShowTitle(false);
    core->SetShowWeekNumbers(true);
    // The week number column moves the days right by 24, from 5 to 29; without the title only the
    // weekday row of 15 lies above them.
    EXPECT_EQ(core->DaysAreaRect(), (CalendarRect{29, 15, 197, 105}));
    EXPECT_EQ(core->DateAt(29, 15), D(2003, 5, 26));
    EXPECT_EQ(core->DateAt(28, 15), std::nullopt); // the week number column
    EXPECT_EQ(core->DateAt(29 + 24 * 6, 15 + 15 * 5), D(2003, 7, 6));
}

TEST_F(CalendarCoreTest, MonthStartingOnTheFirstDayBeginsInTheSecondRow)
{
    // 1 September 2003 is a Monday. The offset is then 7 rather than 0, so a whole week of August
    // stays visible and can be clicked.
    core->SetDate(D(2003, 9, 15));
    EXPECT_EQ(core->FirstCellOffset(), 7);
    EXPECT_EQ(core->DayCellRect(1), core->CellRect(1, 0));
    EXPECT_EQ(core->DateAt(5, 45), D(2003, 8, 25));
}

TEST_F(CalendarCoreTest, PaintsJune2003WithMondayFirst)
{
    const RecordingCanvas canvas = Paint();
    // Looks at the last text drawn in a cell, which is the one left on top. A cell without text
    // gives an all-ones value in place of a colour.
    auto colourOfCell = [&](int index) {
        const CanvasOp* op = canvas.LastTextIn(core->CellRect(index / 7, index % 7));
        return op ? op->font.Color : 0xFFFFFFFFu;
    };
    auto textOfCell = [&](int index) {
        const CanvasOp* op = canvas.LastTextIn(core->CellRect(index / 7, index % 7));
        return op ? op->text : std::string();
    };
    // The day of June is 5 less than the cell index, so cells 0 to 5 hold 26 to 31 May.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(textOfCell(k), std::to_string(26 + k));
        EXPECT_EQ(colourOfCell(k), clSilver) << k;
    }
    EXPECT_EQ(textOfCell(6), "1");
    EXPECT_EQ(colourOfCell(6), clRed);               // a Sunday
    EXPECT_EQ(colourOfCell(5 + 7), clWindowText);    // Saturday 7 June
    EXPECT_EQ(colourOfCell(5 + 12), clRed);          // 12 June, a holiday
    EXPECT_EQ(colourOfCell(5 + 11), clWindowText);
    EXPECT_EQ(textOfCell(36), "1");                  // 1 July
    EXPECT_EQ(textOfCell(41), "6");
    // 6 July is a Sunday, yet it is silver: lying outside the month counts for more than the red
    // of a Sunday.
    EXPECT_EQ(colourOfCell(41), clSilver);
    EXPECT_EQ(colourOfCell(5 + 10), clWhite);        // the current day's number

    // The current day: a navy ellipse drawn in by 2 pixels; today: a red ring of 3 pixels.
    const CalendarRect current = core->DayCellRect(10);
    const CalendarRect today = core->DayCellRect(16);
    // One pass over the ellipses looks for three of them by their rectangles; the flags prove that
    // each was met, since the checks inside the ifs do not run for a missing one.
    bool mark = false, ring = false, lineRing = false;
    for (const CanvasOp& op : canvas.OfKind(CanvasOp::Ellipse)) {
        if (op.rect == CalendarRect{current.Left + 2, current.Top + 2, current.Right - 2, current.Bottom - 2}) {
            mark = true;
            EXPECT_EQ(op.brushColor, clNavy);
            EXPECT_EQ(op.brushStyle, TBrushStyle::bsSolid);
            EXPECT_EQ(op.penWidth, 1);
        }
        if (op.rect == today) {
            ring = true;
            EXPECT_EQ(op.penColor, clRed);
            EXPECT_EQ(op.penWidth, 3);
            EXPECT_EQ(op.brushStyle, TBrushStyle::bsClear);
        }
        // This is the sample ring at the left end of the today line, inside a box one cell wide
        // from 5 to 29.
        if (op.rect == CalendarRect{6, 141, 28, 152}) {
            lineRing = true;
            EXPECT_EQ(op.penWidth, 3);
        }
    }
    EXPECT_TRUE(mark);
    EXPECT_TRUE(ring);
    EXPECT_TRUE(lineRing);
    // The marks are ellipses by default, which leaves the frame as the one rectangle.
    EXPECT_EQ(canvas.OfKind(CanvasOp::Rectangle).size(), 1u); // only the border

    // Title band, weekday header, today line and frame.
    ASSERT_FALSE(canvas.ops.empty());
    // The order of drawing is part of the check: the title band comes first and the frame last, so
    // nothing is painted over the frame.
    EXPECT_EQ(canvas.ops.front().kind, CanvasOp::Fill);
    EXPECT_EQ(canvas.ops.front().rect, (CalendarRect{0, 0, 178, 30}));
    EXPECT_EQ(canvas.ops.front().brushColor, clNavy);
    const auto title = canvas.Texts("Июнь 2003");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_TRUE(title[0].font.Bold);
    EXPECT_EQ(title[0].font.Color, clWhite);
    EXPECT_EQ(title[0].rect, (CalendarRect{5, 0, 178, 30}));
    EXPECT_TRUE(host.buttonsVisible);
    const auto monday = canvas.Texts("Пн");
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_EQ(monday[0].rect, (CalendarRect{5, 30, 29, 45}));
    EXPECT_EQ(monday[0].font.Color, clNavy);
    const auto todayText = canvas.Texts("Сегодня: 16.06.2003");
    ASSERT_EQ(todayText.size(), 1u);
    EXPECT_EQ(todayText[0].kind, CanvasOp::TextOut);
    EXPECT_TRUE(todayText[0].font.Bold);
    EXPECT_EQ(todayText[0].font.Color, clWindowText);
    // The text starts after the left margin, the one-cell box of the ring and a gap of 5, at 34.
    EXPECT_EQ(todayText[0].rect.Left, 5 + 24 + 5);
    const CanvasOp& frame = canvas.ops.back();
    EXPECT_EQ(frame.kind, CanvasOp::Rectangle);
    EXPECT_EQ(frame.rect, (CalendarRect{0, 0, 178, 156}));
    EXPECT_EQ(frame.brushStyle, TBrushStyle::bsClear);
    EXPECT_EQ(frame.penColor, clBlack);
}

TEST_F(CalendarCoreTest, WeekNumbersAndWeekdayOrder)
{
    core->SetShowWeekNumbers(true);
    core->SetFirstDayOfWeek(TDayOfWeek::dwSunday);
    const RecordingCanvas canvas = Paint();
    // With the week number column in front, the first weekday heading runs from 29 to 53.
    const CanvasOp* first = canvas.LastTextIn({24 + 5, 30, 48 + 5, 45});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "Вс");
    // Sunday first: June 2003 begins in the second row, the first row is 25..31 May.
    EXPECT_EQ(core->FirstCellDate(), D(2003, 5, 25));
    // Week 1 runs from 29 December 2002 to 4 January 2003 and week 2 starts on 5 January. 25 May
    // is exactly 20 weeks after that, hence 22.
    const CanvasOp* week = canvas.LastTextIn({0, 45, 24, 60});
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->text, "22"); // 1 January 2003, a Wednesday, lies in the first Sunday week
    EXPECT_EQ(week->font.Color, clNavy);
    EXPECT_EQ(canvas.LastTextIn({0, 45 + 15, 24, 60 + 15})->text, "23");
}

TEST_F(CalendarCoreTest, ShapesFollowSelectedShape)
{
    // The one setting switches the marks and both rings, not only the mark of the current day.
    core->SetSelectedShape(TSelectedShape::ssRectangle);
    const RecordingCanvas canvas = Paint();
    EXPECT_TRUE(canvas.OfKind(CanvasOp::Ellipse).empty());
    // The current day's mark, the today ring, the today line's ring and the frame.
    EXPECT_EQ(canvas.OfKind(CanvasOp::Rectangle).size(), 4u);
}

TEST_F(CalendarCoreTest, TransparentCursorDrawsAnOutlineAndABlackNumber)
{
    // Without a filled mark below it the number is black, not the white used on the solid mark.
    core->SetTransparentCursor(true);
    const RecordingCanvas canvas = Paint();
    const CalendarRect current = core->DayCellRect(10);
    const CanvasOp* number = canvas.LastTextIn(current);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->font.Color, clBlack);
    bool outline = false;
    // Only the left and top edges are compared, which is enough to tell this mark from the others.
    for (const CanvasOp& op : canvas.OfKind(CanvasOp::Ellipse))
        if (op.rect.Left == current.Left + 2 && op.rect.Top == current.Top + 2) {
            outline = true;
            EXPECT_EQ(op.brushStyle, TBrushStyle::bsClear);
            EXPECT_EQ(op.penColor, clNavy);
            EXPECT_EQ(op.penWidth, 1);
        }
    EXPECT_TRUE(outline);
}

TEST_F(CalendarCoreTest, TrailingHolidayIsSilverAndTodayInATrailingCellHasNoRing)
{
    core->SetDate(D(2003, 12, 10));
    // Today is moved after the date is set, and the next paint takes it from the clock again.
    clock->today = D(2004, 1, 1);
    RecordingCanvas canvas = Paint();
    // December 2003 starts on a Monday, so its offset is 7 and 1 January lies at 7 + 31 = 38. It
    // is a holiday too, but outside the month silver wins over red.
    const CanvasOp* newYear = canvas.LastTextIn(core->CellRect(38 / 7, 38 % 7));
    ASSERT_NE(newYear, nullptr);
    EXPECT_EQ(newYear->text, "1");
    EXPECT_EQ(newYear->font.Color, clSilver);
    // The grid ends at 135. The ring of the today line lies below that and is allowed.
    for (const CanvasOp& op : canvas.OfKind(CanvasOp::Ellipse))
        EXPECT_FALSE(op.penWidth == 3 && op.rect.Top < 135) << "a ring in the grid";
}

TEST_F(CalendarCoreTest, BlockMarksAcrossAMonthEdge)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    core->SetDate(D(2004, 2, 25));
    // The first Shift step fixes the start of the block at 25 February; seven steps through the
    // leap day end on 3 March.
    for (int i = 0; i < 7; ++i)
        core->KeyDown(CalendarKey::Right, true, false);
    ASSERT_EQ(core->Date(), D(2004, 3, 3));
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2004, 2, 25), D(2004, 3, 3)));
    RecordingCanvas canvas = Paint();
    // March 2004 begins on a Monday: the first row shows 23..29 February.
    std::vector<std::string> marked;
    for (int k = 0; k < 42; ++k) {
        const CalendarRect r = core->CellRect(k / 7, k % 7);
        // The inner loop stops at the first mark it finds, because the current day's cell may be
        // marked twice and must be listed once.
        for (const CanvasOp& op : canvas.OfKind(CanvasOp::Ellipse))
            if (op.rect == CalendarRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}) {
                marked.push_back(canvas.LastTextIn(r)->text);
                break;
            }
    }
    EXPECT_EQ(marked, (std::vector<std::string>{"25", "26", "27", "28", "29", "1", "2", "3"}));
    // A marked day of another month keeps its silver number.
    EXPECT_EQ(canvas.LastTextIn(core->CellRect(0, 4))->font.Color, clSilver); // 27 February

    // Seen in January, a block into February marks only the February days shown.
    core->SetDate(D(2004, 2, 15));
    // SetDate leaves the old block in place, so a plain step away and back collapses it to 15
    // February. Three Shift+Up steps then go to 8 February, 1 February and 25 January.
    core->KeyDown(CalendarKey::Left, false, false);
    core->KeyDown(CalendarKey::Right, false, false);
    for (int i = 0; i < 3; ++i)
        core->KeyDown(CalendarKey::Up, true, false);
    ASSERT_EQ(core->Date(), D(2004, 1, 25));
    canvas = Paint();
    const int gridBottom = core->DaysAreaRect().Bottom;
    int marks = 0;
    // The pen width of 1 picks out the day marks; the today rings use 3.
    for (const CanvasOp& op : canvas.OfKind(CanvasOp::Ellipse))
        if (op.penWidth == 1 && op.rect.Top >= 45 && op.rect.Bottom <= gridBottom)
            ++marks;
        else if (op.penWidth == 1 && op.rect.Top < 138)
            ADD_FAILURE() << "a mark outside the grid at " << op.rect.Top;
    // January 2004 starts in column 3, so its grid runs from 29 December to 8 February, and 9 to
    // 15 February, also in the block, have no cell to be marked in.
    EXPECT_EQ(marks, 7 + 8 + 1); // 25..31 January, 1..8 February, the current day once more
}

TEST_F(CalendarCoreTest, KeysMoveTheDate)
{
    struct Case {
        const char* name;
        double from;
        CalendarKey key;
        bool ctrl;
        double to;
    };
    // PageUp goes forward and PageDown back, by a month or with Ctrl by a year. A month step that
    // lands on a missing day is lowered to the last one: 31 January goes to 28 February, and 31
    // March 2004 to 29 February.
    const Case cases[] = {
        {"Left", D(2003, 6, 10), CalendarKey::Left, false, D(2003, 6, 9)},
        {"Right over the month end", D(2003, 6, 30), CalendarKey::Right, false, D(2003, 7, 1)},
        {"Up", D(2003, 6, 10), CalendarKey::Up, false, D(2003, 6, 3)},
        {"Down", D(2003, 6, 10), CalendarKey::Down, false, D(2003, 6, 17)},
        {"31 January + PageUp", D(2003, 1, 31), CalendarKey::PageUp, false, D(2003, 2, 28)},
        {"31 March 2004 + PageDown", D(2004, 3, 31), CalendarKey::PageDown, false, D(2004, 2, 29)},
        {"Ctrl+PageUp", D(2003, 6, 15), CalendarKey::PageUp, true, D(2004, 6, 15)},
        {"Ctrl+PageDown", D(2003, 6, 15), CalendarKey::PageDown, true, D(2002, 6, 15)},
        {"Space", D(2001, 1, 5), CalendarKey::Space, false, D(2003, 6, 16)},
    };
    for (const Case& c : cases) {
        // SetDate raises no event, so the single change counted below comes from the key.
        core->SetDate(c.from);
        changes.clear();
        core->KeyDown(c.key, false, c.ctrl);
        EXPECT_EQ(core->Date(), c.to) << c.name;
        ASSERT_EQ(changes.size(), 1u) << c.name;
        EXPECT_EQ(changes[0], std::make_pair(c.from, c.to)) << c.name;
    }
    changes.clear();
    log.clear();
    // Enter confirms the current date: it raises the select event and leaves the date alone.
    core->KeyDown(CalendarKey::Enter, false, false);
    EXPECT_EQ(log, std::vector<std::string>{"dateSelect"});
    core->KeyDown(CalendarKey::Other, false, false);
    EXPECT_TRUE(changes.empty());
}

TEST_F(CalendarCoreTest, YearStepFrom29FebruaryFailsAndKeepsTheDate)
{
    core->SetDate(D(2004, 2, 29));
    // A year step does not lower the day as a month step does: 29 February 2005 does not exist, so
    // the call throws before the date or the events are touched.
    EXPECT_THROW(core->KeyDown(CalendarKey::PageUp, false, true), InvalidDateError);
    EXPECT_THROW(core->YearStep(-1), InvalidDateError);
    EXPECT_EQ(core->Date(), D(2004, 2, 29));
    EXPECT_TRUE(changes.empty());
    // Past the end of the calendar there is no exception, only a step that is not taken.
    core->SetDate(D(9999, 6, 1));
    core->KeyDown(CalendarKey::PageUp, false, true); // beyond the last year: refused quietly
    core->SetDate(D(9999, 12, 31));
    core->KeyDown(CalendarKey::Right, false, false);
    core->KeyDown(CalendarKey::PageUp, false, false);
    EXPECT_EQ(core->Date(), D(9999, 12, 31));
    EXPECT_TRUE(changes.empty());
}

TEST_F(CalendarCoreTest, ChangeInsideTheMonthRedrawsOnlyTwoCells)
{
    // The count is set back to 0 so that the key press below is measured alone.
    host.fullRepaints = 0;
    core->KeyDown(CalendarKey::Right, false, false);
    EXPECT_EQ(host.fullRepaints, 0);
    ASSERT_EQ(host.partialDraws.size(), 2u); // the block erase, then the date change
    // The step first wipes the old block; there is none here, so that draw stays empty.
    EXPECT_TRUE(host.partialDraws[0].ops.empty());
    const RecordingCanvas& draw = host.partialDraws[1];
    std::vector<CalendarRect> fills;
    for (const CanvasOp& op : draw.OfKind(CanvasOp::Fill))
        fills.push_back(op.rect);
    // The old cell is painted before the new one, and no third cell is filled.
    EXPECT_EQ(fills, (std::vector<CalendarRect>{core->DayCellRect(10), core->DayCellRect(11)}));
    EXPECT_EQ(draw.LastTextIn(core->DayCellRect(10))->font.Color, clWindowText);
    EXPECT_EQ(draw.LastTextIn(core->DayCellRect(11))->font.Color, clWhite);
    ASSERT_FALSE(draw.ops.empty());
    // The ring's pen is 3 wide and runs along the edge of its cell, so it reaches past that edge.
    // Drawn after the cells, it cannot be covered by their fill.
    EXPECT_EQ(draw.ops.back().kind, CanvasOp::Ellipse); // the today ring last
    EXPECT_EQ(draw.ops.back().rect, core->DayCellRect(16));

    host.partialDraws.clear();
    // From 30 June the next step leads to 1 July, where the whole grid differs, so two cells are
    // no longer enough.
    core->SetDate(D(2003, 6, 30));
    core->KeyDown(CalendarKey::Right, false, false);
    EXPECT_EQ(host.fullRepaints, 1);
}

TEST_F(CalendarCoreTest, MinDateRefusesWithoutAnEvent)
{
    core->SetDate(D(1900, 1, 1)); // the fixture's least date
    // These three keys would lead before the least date, by a day, a week and a month.
    for (CalendarKey key : {CalendarKey::Left, CalendarKey::Up, CalendarKey::PageDown})
        core->KeyDown(key, false, false);
    // 1 January 1900 is a Monday, so the week before it is shown and 31 December can be clicked.
    // The click is refused, but it still counts as a selection of the date that stays, hence the
    // dateSelect below.
    Click(D(1899, 12, 31));
    EXPECT_EQ(core->Date(), D(1900, 1, 1));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(log, std::vector<std::string>{"dateSelect"});
    EXPECT_EQ(host.fullRepaints, 0);
    EXPECT_TRUE(host.partialDraws.empty());

    // From 1 January two of the three steps fit under the greatest date; the third is refused and
    // raises no change.
    core->SetMaxDate(D(1900, 1, 3));
    core->KeyDown(CalendarKey::Right, false, false);
    core->KeyDown(CalendarKey::Right, false, false);
    core->KeyDown(CalendarKey::Right, false, false);
    EXPECT_EQ(core->Date(), D(1900, 1, 3));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(CalendarCoreTest, LockedMonthRefusesOtherMonths)
{
    core->SetCanChangeMonthYear(false);
    // From the first of the month, Left and a click on 31 May both lead into another month, as do
    // the page keys.
    core->SetDate(D(2003, 6, 1));
    core->KeyDown(CalendarKey::PageUp, false, false);
    core->KeyDown(CalendarKey::PageDown, false, true);
    core->KeyDown(CalendarKey::Left, false, false);
    Click(D(2003, 5, 31));
    // The month name would open the menu and the year its spinner; with the month locked the host
    // is asked for neither.
    const CalendarRect name = core->MonthNameRect(host.Measure());
    core->MouseDown(name.Left + 1, name.Top + 1);
    const CalendarRect year = core->YearTextRect(host.Measure());
    core->MouseDown(year.Left + 1, year.Top + 1);
    EXPECT_EQ(core->Date(), D(2003, 6, 1));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(host.menuPopups.empty());
    EXPECT_FALSE(host.spinnerVisible);
    Paint();
    EXPECT_FALSE(host.buttonsVisible);

    // Space is accepted when today's month number is the displayed one, in any year.
    core->SetDate(D(2005, 6, 20));
    core->KeyDown(CalendarKey::Space, false, false);
    EXPECT_EQ(core->Date(), D(2003, 6, 16));
    core->SetDate(D(2003, 7, 20));
    core->KeyDown(CalendarKey::Space, false, false);
    EXPECT_EQ(core->Date(), D(2003, 7, 20));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CalendarCoreTest, ClicksOnDays)
{
    // A click on the current day raises a change with equal dates and then the selection, so a
    // listener must be ready for a change from a date to itself.
    Click(D(2003, 6, 10));
    EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{D(2003, 6, 10), D(2003, 6, 10)}}));
    EXPECT_EQ(log, (std::vector<std::string>{"change", "dateSelect"}));
    changes.clear();
    log.clear();
    // 2 July is shown in June's grid at index 37. A click that moves the date raises only the
    // change, without a selection.
    Click(D(2003, 7, 2));
    EXPECT_EQ(core->Date(), D(2003, 7, 2));
    EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{D(2003, 6, 10), D(2003, 7, 2)}}));
    EXPECT_EQ(log, std::vector<std::string>{"change"});
    EXPECT_TRUE(host.cursorMoves.empty()); // only a drag moves the pointer
}

TEST_F(CalendarCoreTest, ClicksTakeTheFocusAndHideTheSpinner)
{
    // The fixture starts with the focus held; it is taken away here so that the request can be
    // counted.
    host.focused = false;
    const CalendarRect year = core->YearTextRect(host.Measure());
    core->MouseDown(year.Left, year.Top);
    EXPECT_EQ(host.focusRequests, 1);
    EXPECT_TRUE(host.spinnerVisible);
    // In June the year text ends at 54, so the spinner stands from 59 to 79, kept 3 pixels inside
    // the title band of 30.
    EXPECT_EQ(host.spinnerRect, (CalendarRect{year.Right + 5, 3, year.Right + 25, 27}));
    core->YearStep(+1);
    EXPECT_EQ(core->Date(), D(2004, 6, 10));
    EXPECT_TRUE(host.spinnerVisible); // its own steps leave it shown
    // Even a key that has no meaning for the calendar puts the spinner away.
    core->KeyDown(CalendarKey::Other, false, false);
    EXPECT_FALSE(host.spinnerVisible);
    // Shown once more, so that the loss of focus can be tried as a second way to hide it.
    core->MouseDown(year.Left, year.Top);
    core->FocusLost();
    EXPECT_FALSE(host.spinnerVisible);

    const CalendarRect today = core->TodayLineRect(host.Measure());
    core->MouseDown(today.Left + 2, today.Top + 2);
    EXPECT_EQ(core->Date(), D(2003, 6, 16));
    // The row of weekday names lies between 30 and 45, below the title and above the days.
    core->MouseDown(100, 35); // the weekday header only takes the focus
    EXPECT_EQ(core->Date(), D(2003, 6, 16));
}

TEST_F(CalendarCoreTest, MonthMenuLowersTheDay)
{
    core->SetDate(D(2003, 3, 31));
    const CalendarRect name = core->MonthNameRect(host.Measure());
    core->MouseDown(name.Left + 3, name.Top + 4);
    ASSERT_EQ(host.menuPopups.size(), 1u);
    // The menu is to open where the mouse was pressed, not at a corner of the name.
    EXPECT_EQ(host.menuPopups[0], std::make_pair(name.Left + 3, name.Top + 4));
    // The test answers in place of the host's menu. Months count from 1, and 31 March is lowered
    // to 28 February 2003.
    core->MonthMenuChoose(2);
    EXPECT_EQ(core->Date(), D(2003, 2, 28));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CalendarCoreTest, DragSelectsABlockInEitherDirection)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    // The second pass drags backwards. The range must come out in order of date both times, while
    // BlockStart keeps the day where the drag began.
    for (auto [from, to] : {std::pair{10, 14}, {14, 10}}) {
        log.clear();
        auto [x0, y0] = CentreOf(D(2003, 6, from));
        core->MouseDown(x0, y0);
        EXPECT_TRUE(core->Dragging());
        auto [x1, y1] = CentreOf(D(2003, 6, to));
        core->MouseMove(x1, y1);
        core->MouseUp();
        EXPECT_FALSE(core->Dragging());
        EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2003, 6, 10), D(2003, 6, 14)));
        EXPECT_EQ(core->BlockStart(), D(2003, 6, from));
        EXPECT_EQ(log.back(), "blockSelect");
        // The block is reported once for a whole drag and after its other events, not for each
        // move on the way.
        EXPECT_EQ(std::count(log.begin(), log.end(), "blockSelect"), 1);
    }
    // The marks of 10..14 are drawn when the block grows.
    const RecordingCanvas& last = host.partialDraws.back();
    EXPECT_EQ(last.OfKind(CanvasOp::Ellipse).size(), 5u + 1u); // five marks and the today ring
}

TEST_F(CalendarCoreTest, DragIntoTheNextMonthMovesThePointer)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    core->SetDate(D(2003, 6, 28));
    auto [x0, y0] = CentreOf(D(2003, 6, 28));
    core->MouseDown(x0, y0);
    auto [x1, y1] = CentreOf(D(2003, 7, 2));
    // 2 July is pointed at in June's grid, at (65, 127). Once the calendar has turned to July,
    // that spot belongs to 6 August.
    core->MouseMove(x1, y1);
    EXPECT_EQ(core->CurMonth(), 7);
    ASSERT_EQ(host.cursorMoves.size(), 1u);
    const CalendarRect cell = core->DayCellRect(2);
    // The pointer is therefore carried to 2 July's new cell in the first row, to (65, 52); left
    // where it was, the next move would stretch the block to a wrong day.
    EXPECT_EQ(host.cursorMoves[0], std::make_pair(cell.Left + 12, cell.Top + 7));
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2003, 6, 28), D(2003, 7, 2)));
}

TEST_F(CalendarCoreTest, ShiftArrowsGrowTheBlockAndAPlainArrowCollapsesIt)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    for (int i = 0; i < 3; ++i)
        core->KeyDown(CalendarKey::Right, true, false);
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2003, 6, 10), D(2003, 6, 13)));
    // Without Shift the block shrinks to the day arrived at; it does not disappear.
    core->KeyDown(CalendarKey::Right, false, false);
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2003, 6, 14), D(2003, 6, 14)));
    // Shift is not looked at in date mode.
    core->SetSelectType(TSelectType::stDateSelect);
    // A cleared block reads as a pair of zeros. Shift with an arrow still moves the date in this
    // mode, but the pair must stay as it is.
    core->ClearBlock();
    core->KeyDown(CalendarKey::Right, true, false);
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(0.0, 0.0));
}

TEST_F(CalendarCoreTest, SpaceInBlockModeCollapsesTheBlockToToday)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    core->KeyDown(CalendarKey::Right, true, false);
    log.clear();
    core->KeyDown(CalendarKey::Space, false, false);
    // The change comes before the block event, so a listener for the block finds the new date
    // already set.
    EXPECT_EQ(log, (std::vector<std::string>{"change", "blockSelect"}));
    EXPECT_EQ(core->GetBlockRange(), std::make_pair(D(2003, 6, 16), D(2003, 6, 16)));
}

TEST_F(CalendarCoreTest, HoldingTheNextButtonStepsAt500And700And900Ms)
{
    std::vector<int> stepsAt;
    int now = 0;
    // Replaces the fixture's handler, so each step is recorded with the time it happened and the
    // changes list stays empty.
    core->OnDateChange = [&](TvxCalendarCore&, double, double) { stepsAt.push_back(now); };
    // A tick steps only while the pointer is on the button that is held down.
    host.pointerOnButton = TvxCalendarCore::kNextButton;
    core->MonthButtonDown(TvxCalendarCore::kNextButton);
    EXPECT_EQ(host.timerPeriod, 500);
    // Time goes on by one millisecond a turn so that now is exact when a tick fires. The first
    // wait is 500, and after a step the period is 200.
    for (now = 1; now <= 1000; ++now)
        host.Advance(1);
    // The loop leaves now at 1001; it is put back so that the step of the click is noted at 1000.
    now = 1000;
    core->MonthButtonUp();
    core->MonthButtonClick(TvxCalendarCore::kNextButton);
    EXPECT_FALSE(host.timerActive);
    // Three ticks and the click on release make four steps, from 10 June to 10 October.
    EXPECT_EQ(stepsAt, (std::vector<int>{500, 700, 900, 1000}));
    EXPECT_EQ(core->Date(), D(2003, 10, 10));

    // With the pointer off the button the ticks do nothing and the timer keeps running.
    stepsAt.clear();
    host.pointerOnButton = -1;
    core->MonthButtonDown(TvxCalendarCore::kPrevButton);
    // Two ticks of 500 pass without a step, and the period stays at 500: it gets shorter only once
    // a step has been made.
    host.Advance(1000);
    EXPECT_TRUE(host.timerActive);
    EXPECT_EQ(host.timerPeriod, 500);
    host.pointerOnButton = TvxCalendarCore::kPrevButton;
    // The pointer is back for a single tick. No click follows the release this time, so there is
    // one step back, to September.
    host.Advance(500);
    core->MonthButtonUp();
    EXPECT_EQ(core->Date(), D(2003, 9, 10));
}

TEST_F(CalendarCoreTest, HostSettingTheDateRaisesNothing)
{
    core->SetSelectType(TSelectType::stBlockSelect);
    core->KeyDown(CalendarKey::Right, true, false);
    changes.clear();
    // Kept for the last check: a date set by the host must not move or collapse the block.
    const auto block = core->GetBlockRange();
    core->SetDate(D(1900, 1, 5) + 0.75); // a time of day is dropped
    EXPECT_EQ(core->Date(), D(1900, 1, 5));
    core->SetMinDate(D(1900, 1, 10));
    // The limits bind the user's keys and clicks, not this call.
    core->SetDate(D(1900, 1, 3)); // below the least date: the host's word is taken as it is
    EXPECT_EQ(core->Date(), D(1900, 1, 3));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(core->GetBlockRange(), block);
}

// A change of a colour repaints the whole calendar once, a colour set again
// to what it is repaints nothing, and a set of colours is copied whole: the
// calendar keeps its own, the copy's defaults included.
TEST_F(CalendarCoreTest, ColoursRepaintOnceWhenTheyChangeAndAreCopiedWhole)
{
    host.fullRepaints = 0;
    core->Colors().SetBkColor(clWhite);
    // The same colour again; the count of 1 below shows that only a real difference repaints.
    core->Colors().SetBkColor(clWhite);
    EXPECT_EQ(host.fullRepaints, 1);
    TvxCalendarColors other;
    other.SetMarkColor(clGreen);
    other.SetSelectedColor(clRed);
    // Two colours were changed on the copy, yet the whole set costs one repaint.
    core->SetColors(other);
    EXPECT_EQ(host.fullRepaints, 2);
    EXPECT_EQ(core->Colors().MarkColor(), clGreen);
    EXPECT_EQ(core->Colors().BkColor(), clInfoBk) << "the copy's default, not the white set before";
    // The owner is not taken over from the copied set: it must stay the core, which is the one
    // that repaints.
    EXPECT_EQ(core->Colors().Owner(), core.get());
}

// The holidays the calendar was given (the fixture's ten fixed days) are its
// own, looked up by day and month; a holiday without a name shows its type's.
TEST_F(CalendarCoreTest, HolidaysAreTheCalendarsOwnByDayAndMonth)
{
    EXPECT_EQ(core->Holidays().Owner(), core.get());
    EXPECT_EQ(core->Holidays().Count(), 10u);
    // Day first, then month, as the holidays were added in the fixture.
    EXPECT_TRUE(core->IsHoliday(23, 2));
    EXPECT_FALSE(core->IsHoliday(24, 2));
    EXPECT_EQ(THoliday(1, 1).DisplayName(), "THoliday");
    EXPECT_EQ(THoliday(9, 5, "День Победы").DisplayName(), "День Победы");
}

TEST_F(CalendarCoreTest, TheFirstAndLastDaysOfTheCalendarPaintAndGoNoFurther)
{
    // The fixture's limit of 1900 would keep the keys away from the true start of the calendar, so
    // it is lowered to the first day there is.
    core->SetMinDate(kFirstSerial);
    core->SetShowWeekNumbers(true);
    for (double edge : {double(kFirstSerial), double(kLastSerial)}) {
        core->SetDate(edge);
        EXPECT_NO_THROW(Paint());
        for (CalendarKey key : {CalendarKey::Left, CalendarKey::Right, CalendarKey::Up, CalendarKey::Down,
                                CalendarKey::PageUp, CalendarKey::PageDown})
            for (bool ctrl : {false, true}) {
                // Every key is tried from the edge itself; otherwise a step inwards would take the
                // next key away from the limit.
                core->SetDate(edge);
                EXPECT_NO_THROW(core->KeyDown(key, false, ctrl));
                EXPECT_TRUE(IsSerialInRange(core->Date()));
            }
        core->SetDate(edge);
        EXPECT_NO_THROW(Click(core->FirstCellDate()));
        // The last of the 42 cells. The first cell is asked for again because the click before may
        // have turned the month. At the edges some cells can stand for days outside the calendar,
        // and a click there must not take the date with it.
        EXPECT_NO_THROW(Click(core->FirstCellDate() + 41));
        EXPECT_TRUE(IsSerialInRange(core->Date()));
    }
    // Not a number compares false with everything, so a plain check for too small or too large
    // would let it through. What is asked here is only that the date ends up within the calendar.
    core->SetDate(std::numeric_limits<double>::quiet_NaN());
    core->SetDate(1e12);
    EXPECT_TRUE(IsSerialInRange(core->Date()));
}

} // namespace
} // namespace plevo
