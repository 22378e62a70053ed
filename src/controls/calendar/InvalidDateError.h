#pragma once

#include <stdexcept>

namespace plevo {

// Raised when a year, month and day do not form a date the calendar can hold
// (29 February of a common year, day 31 of a 30-day month, a year outside 1..9999).
class InvalidDateError : public std::invalid_argument {
public:
    InvalidDateError(int year, int month, int day);

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }

private:
    int year_;
    int month_;
    int day_;
};

} // namespace plevo
