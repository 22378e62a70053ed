#pragma once

#include "data/dates/CivilDate.h"

namespace plevo {

class TvxCalendar;

// The first date the main window's calendar lets the user choose.
inline constexpr CivilDate kFirstChoosableDate{1900, 1, 1};

// The main window's calendar: its fonts, colours, cell size, the "today"
// line, the fixed public holidays marked like Sundays, and no date before
// kFirstChoosableDate. The window and the control's tests set it up alike.
void SetUpMainCalendar(TvxCalendar& calendar);

} // namespace plevo
