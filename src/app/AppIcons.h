#pragma once

#include <QIcon>
#include <QPixmap>

namespace plevo {

// The program's pictures, drawn in code so that they scale and need no files.
namespace AppIcons {

// A tear-off calendar page: a blue 31 under a red strip, `size` pixels square.
QPixmap CalendarPage(int size);
// The window icon: the calendar page at the usual icon sizes.
QIcon WindowIcon();

// Tool-button faces, 16 x 16 and drawn again for scaled screens, each with a
// greyed image for the disabled state.
QIcon ToolsIcon(); // a crossed hammer and screwdriver
QIcon EditIcon();  // a hand writing on a sheet with a pencil
QIcon ExitIcon();  // a figure walking out through a door

// The greyed look of a picture: same shape, flat grey shades.
QPixmap Greyed(const QPixmap& pixmap);

} // namespace AppIcons
} // namespace plevo
