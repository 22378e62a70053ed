#pragma once

#include <QString>

class QWidget;

namespace plevo::platform {

// Help contexts: every window and tab page that has a help topic carries its
// number; F1 opens the help file at the context of the focused widget or of
// the nearest widget around it that has one.
void SetHelpContext(QWidget* widget, int context);
int HelpContextOf(const QWidget* widget); // 0 when the widget has none of its own
int NearestHelpContext(const QWidget* widget); // walks up the parents; 0 when none has one

} // namespace plevo::platform
