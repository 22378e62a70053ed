/*
 * Pushes a wait cursor on Qt's application-wide override stack and pops it on destruction.
 */
#include "platform/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace plevo::platform {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace plevo::platform
