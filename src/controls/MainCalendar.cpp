/*
 * Applies the main window's fixed look to a calendar passed in by the caller: fonts, lowest date,
 * colours, cell size, today line and holidays. The colours and the holidays are each gathered in a
 * local object first and then handed over in one call.
 */
#include "controls/MainCalendar.h"

#include <QString>
#include <utility>

#include "controls/TvxCalendar.h"
#include "controls/calendar/THolidays.h"
#include "controls/calendar/TvxCalendarColors.h"

namespace plevo {

void SetUpMainCalendar(TvxCalendar& calendar)
{
    calendar.SetTextFont(CalendarFont{"MS Sans Serif", 11, clWindowText, false});
    calendar.SetTitleFont(CalendarFont{"MS Sans Serif", 11, clWhite, true});
    calendar.SetMinDate(kFirstChoosableDate);
    calendar.SetBorderStyle(TBorderStyle::bsSingle);
    calendar.SetTransparentCursor(false);

    TvxCalendarColors colors;
    colors.SetBkColor(clInfoBk);
    colors.SetTitleColor(clNavy);
    colors.SetCircleColor(clRed);
    colors.SetMarkColor(clRed);
    colors.SetSelectedColor(clGreen);
    colors.SetTrailingDasyColor(clSilver);
    calendar.SetColors(colors);

    calendar.SetTodayString(QStringLiteral("Сегодня: "));
    calendar.SetCellWidth(24);
    calendar.SetCellHeight(15);

    // The fixed public holidays, marked like Sundays.
    THolidays holidays;
    // Each pair is day, then month: {23, 2} is 23 February. Naming std::pair once is enough for
    // the braces after it.
    for (const auto& [day, month] : {std::pair{1, 1}, {2, 1}, {7, 1}, {23, 2}, {8, 3}, {1, 5}, {9, 5}, {12, 6},
                                     {7, 11}, {12, 12}})
        holidays.Add(day, month);
    calendar.SetHolidays(holidays);
}

} // namespace plevo
