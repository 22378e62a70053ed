#pragma once

#include <QColor>

#include "data/events/Color.h"

// The one place where the colours of the settings and the layouts meet Qt's.
namespace plevo::platform {

inline QColor ToQColor(BgrColor color)
{
    const RgbColor rgb = RgbOf(color);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

inline BgrColor FromQColor(const QColor& color)
{
    return BgrOf({color.red(), color.green(), color.blue()});
}

} // namespace plevo::platform
