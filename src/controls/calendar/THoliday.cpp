#include "controls/calendar/THoliday.h"

#include <algorithm>

namespace plevo {

THoliday::THoliday(int day, int month, std::string name)
    : name_(std::move(name))
{
    SetDay(day);
    SetMonth(month);
}

// Day and month are one byte each and stay in their ranges.
void THoliday::SetDay(int day)
{
    day_ = static_cast<std::uint8_t>(std::clamp(day, 1, 31));
}

void THoliday::SetMonth(int month)
{
    month_ = static_cast<std::uint8_t>(std::clamp(month, 1, 12));
}

std::string THoliday::DisplayName() const
{
    return name_.empty() ? std::string("THoliday") : name_;
}

} // namespace plevo
