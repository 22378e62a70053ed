#pragma once

#include "controls/calendar/THoliday.h"

#include <cstddef>
#include <vector>

namespace plevo {

class TvxCustomCalendar;

// The fixed holidays of a calendar; it knows the calendar that owns it.
class THolidays {
public:
    explicit THolidays(TvxCustomCalendar* owner = nullptr);
    THolidays(const THolidays& other) = default;
    THolidays& operator=(const THolidays& other) = default;

    TvxCustomCalendar* Owner() const { return owner_; }
    std::size_t Count() const { return items_.size(); }
    THoliday& Item(std::size_t index) { return items_.at(index); }
    const THoliday& Item(std::size_t index) const { return items_.at(index); }
    THoliday& operator[](std::size_t index) { return items_.at(index); }
    const THoliday& operator[](std::size_t index) const { return items_.at(index); }
    THoliday& Add(int day, int month, std::string name = {});
    void Clear() { items_.clear(); }

    // Copies the items (day, month, name) of another list; the owner stays.
    void Assign(const THolidays& other);

    bool Contains(int day, int month) const;

private:
    TvxCustomCalendar* owner_;
    std::vector<THoliday> items_;
};

} // namespace plevo
