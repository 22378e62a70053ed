#pragma once

namespace plevo {

// `PlevoCalendar --remind`, run at login by the desktop's autostart entry:
// one desktop notification through the session bus's notification service
// with today's events and name days and the birthdays of the days ahead (as
// many as the settings say). Where the service offers actions, clicking the
// notification opens the main window; until it is clicked or closed the
// reminder waits, quietly. Without a service the same text goes to standard
// output. It never opens a window by itself; it always ends with 0.
int RunReminder(int argc, char** argv);

} // namespace plevo
