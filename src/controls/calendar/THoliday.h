#pragma once

#include <cstdint>
#include <string>

namespace plevo {

// A fixed holiday: a day of a month in every year. The name is kept for hosts that
// list holidays; only the day and month are drawn.
class THoliday {
public:
    THoliday() = default;
    THoliday(int day, int month, std::string name = {});

    int Day() const { return day_; }
    int Month() const { return month_; }
    const std::string& Name() const { return name_; }
    void SetDay(int day);
    void SetMonth(int month);
    void SetName(std::string name) { name_ = std::move(name); }

    // The name, or the item's class name when the name is empty.
    std::string DisplayName() const;

    bool operator==(const THoliday&) const = default;

private:
    std::uint8_t day_ = 1;
    std::uint8_t month_ = 1;
    std::string name_;
};

} // namespace plevo
