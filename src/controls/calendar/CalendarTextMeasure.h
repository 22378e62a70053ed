#pragma once

#include "controls/calendar/CalendarTypes.h"

#include <string>

namespace plevo {

// Measures a line of text (UTF-8) in a given font, for layout and hit testing.
class CalendarTextMeasure {
public:
    virtual ~CalendarTextMeasure() = default;
    virtual CalendarSize TextExtent(const CalendarFont& font, const std::string& text) const = 0;
};

} // namespace plevo
